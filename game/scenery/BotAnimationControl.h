#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Opens and closes an animated figure on request of the interface: each call clears
// both triggers first, so a quick Open after Close never leaves a stale request behind.
class BotAnimationControl : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;

  void Open();
  void Close();

  void Start() override;

  std::string TypeName() const override { return "BotAnimationControl"; }
  static void Describe(engine::ComponentType<BotAnimationControl>& type) {
    type.Field("anim", &BotAnimationControl::anim);
    // Windows open and close the bot from their buttons' "onClick" lists.
    type.Method("Open", &BotAnimationControl::Open).Method("Close", &BotAnimationControl::Close);
  }

 private:
  engine::Animator* Anim();
};

}  // namespace game
