#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Keeps its object at a fixed world offset from a target, after everything else has
// moved in the frame.
class Follow : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  engine::Vector3 offset;

  void LateUpdate() override;

  std::string TypeName() const override { return "Follow"; }
  static void Describe(engine::ComponentType<Follow>& type) {
    type.Field("target", &Follow::target).Field("offset", &Follow::offset);
  }
};

}  // namespace game
