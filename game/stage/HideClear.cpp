/*
 * Holds one subscription to the puzzle's clear event from enabling to disabling, or none when no
 * game mode is set.
 */
#include "game/stage/HideClear.h"

#include "engine/core/GameObject.h"

namespace game {

void HideClear::Describe(engine::ComponentType<HideClear>& type) {
  type.Field("gameMode", &HideClear::gameMode);
}

void HideClear::OnEnable() {
  // Keeps repeated enabling from stacking subscriptions.
  cleared_.Dispose();
  GameModePuzzle* mode = gameMode.Get();
  if (!mode) return;
  cleared_ = mode->OnClear().Subscribe([this] { GetGameObject().SetActive(false); });
  cleared_.AddTo(*this);
}

void HideClear::OnDisable() { cleared_.Dispose(); }

}  // namespace game
