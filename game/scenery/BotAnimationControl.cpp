#include "game/scenery/BotAnimationControl.h"

#include "engine/core/GameObject.h"

namespace game {

void BotAnimationControl::Start() { Anim(); }

// The object's own animator unless one was set; also for calls before the first frame.
engine::Animator* BotAnimationControl::Anim() {
  if (!anim) anim = GetGameObject().GetComponent<engine::Animator>();
  return anim.Get();
}

void BotAnimationControl::Open() {
  engine::Animator* animator = Anim();
  if (!animator) return;
  animator->ResetTrigger("Close");
  animator->ResetTrigger("Open");
  animator->SetTrigger("Open");
}

void BotAnimationControl::Close() {
  engine::Animator* animator = Anim();
  if (!animator) return;
  animator->ResetTrigger("Open");
  animator->ResetTrigger("Close");
  animator->SetTrigger("Close");
}

}  // namespace game
