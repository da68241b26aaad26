/*
 * Lets an animation act on its own object through named events. OnAnimationEvent compares the
 * event's function name with the ones it knows and calls the matching method; other names do
 * nothing. Awake looks up the canvas group that PlaySe reads later.
 */
#include "game/audio/AnimationEvent.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"

namespace game {

void AnimationEvent::Awake() {
  group = engine::Ref<engine::CanvasGroup>(GetGameObject().GetComponent<engine::CanvasGroup>());
}

void AnimationEvent::OnAnimationEvent(const engine::AnimationEventData& event) {
  if (event.functionName == "DestroyMyself") {
    DestroyMyself();
  } else if (event.functionName == "UnloadMyselfScene") {
    UnloadMyselfScene();
  } else if (event.functionName == "PlaySe") {
    PlaySe(event.stringParameter);
  } else if (event.functionName == "DisableAnimation") {
    DisableAnimation();
  }
}

void AnimationEvent::DestroyMyself() { GetWorld().Destroy(GetGameObject()); }

void AnimationEvent::UnloadMyselfScene() {
  GetWorld().Service<engine::SceneManager>().UnloadSceneAsync(GetGameObject().GetScene());
}

void AnimationEvent::PlaySe(const std::string& id) {
  // An object faded below half opacity stays silent; one without a canvas group still plays.
  if (engine::CanvasGroup* g = group.Get(); g && g->Alpha() < 0.5f) return;
  // Without an effect manager the event passes without a sound.
  if (EffectManager* effects = EffectManager::Get()) effects->PlaySe(id, 1.1f);
}

void AnimationEvent::DisableAnimation() {
  if (auto* animator = GetGameObject().GetComponent<engine::Animator>())
    animator->SetEnabled(false);
}

}  // namespace game
