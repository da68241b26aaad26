#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// A character walked with the keyboard's horizontal axis: it faces left or right with
// the axis and tells its animator how fast it goes ("Forward", 0..1).
class CharacterMotion : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;

  void Start() override;
  void Update() override;

  std::string TypeName() const override { return "CharacterMotion"; }
  static void Describe(engine::ComponentType<CharacterMotion>&) {}
};

}  // namespace game
