#include "game/scenery/PlayAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

// Depth first, the object itself first, through children that are shown with it. When
// a hidden object is shown again its OnEnable runs before its children are marked
// active, so the plain active-only search would miss them.
engine::Animator* FirstAnimator(const engine::GameObject& object) {
  if (auto* animator = object.GetComponent<engine::Animator>()) return animator;
  const engine::Transform& t = object.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    const engine::GameObject& child = t.GetChild(i).GetGameObject();
    if (!child.ActiveSelf()) continue;
    if (auto* animator = FirstAnimator(child)) return animator;
  }
  return nullptr;
}

}  // namespace

void PlayAnimation::OnEnable() {
  if (engine::Animator* animator = FirstAnimator(GetGameObject())) animator->Play(stateName);
}

}  // namespace game
