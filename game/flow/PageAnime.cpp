/*
 * Switches an animator on and off with the opacity of the nearest canvas group. Awake finds both
 * and subscribes to opacity changes, Start applies the opacity already there, and both go through
 * Follow.
 */
#include "game/flow/PageAnime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void PageAnime::Awake() {
  engine::Animator* own = GetGameObject().GetComponent<engine::Animator>();
  if (!own) {
    engine::Log::Error("PageAnime: \"" + GetGameObject().Name() + "\" has no animator");
    return;
  }
  animator = engine::Ref<engine::Animator>(*own);
  // Off until an opacity is known; with no canvas group above, nothing in this class turns it on
  // again.
  own->SetEnabled(false);
  engine::CanvasGroup* group = GetGameObject().GetComponentInParent<engine::CanvasGroup>();
  if (!group) return;
  group_ = engine::Ref<engine::CanvasGroup>(*group);
  engine::Ref<PageAnime> self(*this);
  group->OnAlphaChangedAsObservable()
      .Subscribe([self](float alpha) {
        if (PageAnime* live = self.Get()) live->Follow(alpha);
      })
      .AddTo(*this);
}

void PageAnime::Start() {
  if (const engine::CanvasGroup* group = group_.Get()) Follow(group->Alpha());
}

void PageAnime::Follow(float alpha) {
  // Strictly above 0: at 0.01 the picture already moves, at exactly 0 it stops.
  if (engine::Animator* a = animator.Get()) a->SetEnabled(alpha > 0.0f);
}

}  // namespace game
