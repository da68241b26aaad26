/*
 * Shows its object only in a replay and lets one click skip to the following stage. Awake decides
 * the visibility from ReplayMode, Start wires the button under menuWindow, and Skip makes the
 * faded change.
 */
#include "game/flow/ReplayNextButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/SceneChange.h"

namespace game {

void ReplayNextButton::Awake() {
  if (!GameModeBase::ReplayMode) GetGameObject().SetActive(false);
}

void ReplayNextButton::Start() {
  // An unset window and a window without a button end the same way: one logged error and no
  // subscription.
  engine::GameObject* window = menuWindow.Get();
  engine::Button* button = window ? window->GetComponentInChildren<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("ReplayNextButton on '" + GetGameObject().Name() +
                       "': no button under its menu window");
    return;
  }
  // Only the first click that finds no scene loading counts: one skip per stage.
  FirstClickWithoutSceneChange(*button, *this).Subscribe([this] {
    engine::StartRoutine(*this, Skip());
  });
}

engine::Routine ReplayNextButton::Skip() {
  // Asked at the click and kept in a local, so the load and the failure text name the same stage.
  const std::string next = GameModeBase::GetNextStageName();
  co_await LeaveForScene(next, kFadeSeconds, "The replay could not go on to '" + next + "'", true);
}

}  // namespace game
