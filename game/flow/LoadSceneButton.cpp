/*
 * Turns clicks of the button on the same object into main scene changes, for as long as the
 * component lives. An empty sceneName reloads the active scene directly; otherwise Leave runs the
 * faded change, and leaving_ stays true until it returns, which happens only if the scene did not
 * come.
 */
#include "game/flow/LoadSceneButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/SceneChange.h"

namespace game {

void LoadSceneButton::Start() {
  auto* button = GetGameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("LoadSceneButton on '" + GetGameObject().Name() + "' has no button");
    return;
  }
  button->OnClickAsObservable().TakeUntilDestroy(*this).Subscribe([this] {
    auto& scenes = GetWorld().Service<engine::SceneManager>();
    // leaving_ covers this button's own change; the second test covers loads begun elsewhere.
    if (leaving_ || IsSceneChangeUnderWay(scenes)) return;
    if (sceneName.empty()) {
      RequestScene(scenes.GetActiveScene().Name(), engine::LoadSceneMode::Single,
                   "The button could not start the scene again");
      return;
    }
    // Set before the routine starts, because Leave clears it at its end; a refused load may reach
    // that end without waiting.
    leaving_ = true;
    engine::StartRoutine(*this, Leave());
  });
}

engine::Routine LoadSceneButton::Leave() {
  // EasyMode is static and outlives the scene, so it must be off before the next one activates,
  // and the old value is kept for a failed change.
  const bool easy = GameModeBase::EasyMode;
  GameModeBase::EasyMode = false;
  co_await LeaveForScene(sceneName, kFadeSeconds, "The button could not open '" + sceneName + "'",
                         true);
  // Still here: the scene never came, and this one goes on as it was.
  GameModeBase::EasyMode = easy;
  leaving_ = false;
}

}  // namespace game
