#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"
#include "game/scenery/SpriteCycle.h"

namespace game {

// Scrolls its object's SpriteCycle with a target (the main camera unless set): the
// strip's position follows the target's x and the object's height its y, each scaled by
// `factor`, so far layers drift slower than near ones.
class SpriteCycleParallax : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector2 factor;
  engine::Ref<SpriteCycle> spriteCicle;

  void Awake() override;
  void Start() override;
  void Update() override;

  std::string TypeName() const override { return "SpriteCycleParallax"; }
  static void Describe(engine::ComponentType<SpriteCycleParallax>& type) {
    type.Field("target", &SpriteCycleParallax::target)
        .Field("factor", &SpriteCycleParallax::factor);
  }
};

}  // namespace game
