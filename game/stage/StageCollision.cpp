/*
 * Looks for the puzzle game mode once, in Start, and ties this object's hiding to its clear event.
 * The lookup is not repeated, so the mode must exist by then.
 */
#include "game/stage/StageCollision.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameModePuzzle.h"

namespace game {

void StageCollision::Start() {
  engine::GameObject* holder = GetWorld().Find(GameModePuzzle::kObjectName);
  // A missing object and one without the component end in the same error.
  GameModePuzzle* mode = holder ? holder->GetComponent<GameModePuzzle>() : nullptr;
  if (!mode) {
    engine::Log::Error(std::string("StageCollision '") + GetGameObject().Name() +
                       "': no puzzle game mode on an object named '" + GameModePuzzle::kObjectName +
                       "'; it stays for the whole stage");
    return;
  }
  mode->OnClear().Subscribe([this] { GetGameObject().SetActive(false); }).AddTo(*this);
}

}  // namespace game
