/*
 * Answers how opaque and how usable an object is by walking from it towards the top of the
 * hierarchy, and refreshes the selectables below when the answer on interaction may have changed.
 * Alpha changes go out on a stream instead, and raycast blocking is looked up whenever it is asked
 * for.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// Visits the enabled groups from the object up, stopping after one that ignores its
// parents; the visitor returns false to stop early.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    for (const CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
      if (!group->IsEnabled()) continue;
      if (!visit(*group)) return;
      // Acted on after the whole object is done, so a second group beside one that ignores its
      // parents still counts.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  alpha = MathF::Clamp01(alpha);
  // Compared after clamping: 1.5 on a group already at 1 announces nothing.
  if (alpha == alpha_) return;
  alpha_ = alpha;
  onAlphaChanged_.OnNext(alpha_);
}

void CanvasGroup::SetInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  RefreshSelectables();
}

float CanvasGroup::GetEffectiveAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    // Alpha 0.5 on the object and 0.5 on its parent give 0.25.
    alpha *= g.alpha_;
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  bool allows = true;
  // The assignment is also the visitor's return value, so the first group that refuses ends the
  // walk with false.
  ForEachGroup(object, [&](const CanvasGroup& g) { return allows = g.interactable_; });
  return allows;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  bool allows = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { return allows = g.blocksRaycasts; });
  return allows;
}

void CanvasGroup::RefreshSelectables() {
  // Scene data can set interactable through its setter before Awake; the selectables are left
  // alone then, and OnEnable refreshes them.
  if (!IsAwake() || IsDead()) return;
  for (Selectable* s : GetGameObject().GetComponentsInChildren<Selectable>(true)) s->RefreshTint();
}

// The walk skips disabled groups, so switching one on or off can change what the selectables below
// may do.
void CanvasGroup::OnEnable() { RefreshSelectables(); }

void CanvasGroup::OnDisable() { RefreshSelectables(); }

void CanvasGroup::OnDestroy() { onAlphaChanged_.OnCompleted(); }

void CanvasGroup::Describe(ComponentType<CanvasGroup>& type) {
  type.Setter("alpha", &CanvasGroup::SetAlpha)
      .Setter("interactable", &CanvasGroup::SetInteractable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
