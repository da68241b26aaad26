/*
 * Forwards clicks on the object's button to the effect manager as a sound request.
 */
#include "game/audio/PlaySeButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/audio/EffectManager.h"

namespace game {

void PlaySeButton::Awake() {
  auto* button = GetGameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("PlaySeButton on \"" + GetGameObject().Name() + "\" has no button");
    return;
  }
  // AddTo ties the subscription to this component, which the captured this relies on. Id and
  // volume are read at each click, so later changes count.
  button->OnClickAsObservable()
      .Subscribe([this] {
        if (EffectManager* effects = EffectManager::Get()) effects->PlaySe(seId, volume);
      })
      .AddTo(*this);
}

}  // namespace game
