/*
 * Hides its object on waking unless ReplayMode is already on.
 */
#include "game/flow/ReplayInfo.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameModeBase.h"

namespace game {

void ReplayInfo::Awake() {
  if (!GameModeBase::ReplayMode) GetGameObject().SetActive(false);
}

}  // namespace game
