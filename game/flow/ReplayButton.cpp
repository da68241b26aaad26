/*
 * Starts a replay from the book: a click picks the open spread's first built stage, and Replay
 * sets the screen and the replay flag before leaving for it. ReplayMode is static, so it carries
 * over into the stage, where other components read it as they awake.
 */
#include "game/flow/ReplayButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/SceneChange.h"
#include "game/menu/OpenSpread.h"

namespace game {

void ReplayButton::Start() {
  auto* button = GetGameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("ReplayButton on '" + GetGameObject().Name() + "' has no button");
    return;
  }
  FirstClickWithoutSceneChange(*button, *this).Subscribe([this] {
    // The spread is looked up at the click, not in Start, because the reader may have turned pages
    // since.
    const StageButton* first = OpenSpread::Find(GetWorld()).FirstBuiltStageButton(
        GetWorld().Service<engine::SceneManager>());
    if (!first) {
      engine::Log::Error("ReplayButton on '" + GetGameObject().Name() +
                         "': the book shows no stage of a built scene on its right page");
      return;
    }
    // The stage button's object is named after its scene. Replay takes the name by value, so the
    // routine keeps its own copy across its waits.
    engine::StartRoutine(*this, Replay(first->GetGameObject().Name()));
  });
}

engine::Routine ReplayButton::Replay(std::string sceneName) {
  auto& screen = GetWorld().Service<engine::Screen>();
  // Read before it is overwritten, so a failed change can put the old timeout back; when the stage
  // comes, the screen stays awake.
  const int sleep = screen.SleepTimeout();
  screen.SetSleepTimeout(engine::Screen::NeverSleep);
  GameModeBase::ReplayMode = true;
  SimulationEvents::Emit("replay_start", {{"scene", sceneName}});
  co_await LeaveForScene(sceneName, kFadeSeconds, "The replay could not open '" + sceneName + "'",
                         false);
  // Still here: the stage never came, and the book goes on as it was.
  GameModeBase::ReplayMode = false;
  screen.SetSleepTimeout(sleep);
}

}  // namespace game
