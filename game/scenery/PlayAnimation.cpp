/*
 * Starts stateName at each enabling, and does nothing when no animator is found.
 */
#include "game/scenery/PlayAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

void PlayAnimation::OnEnable() {
  if (auto* animator = GetGameObject().GetComponentInChildren<engine::Animator>()) {
    animator->Play(stateName);
  }
}

}  // namespace game
