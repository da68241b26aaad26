#include "game/flow/ReturnMenuButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/SceneChange.h"

namespace game {

void ReturnMenuButton::Start() {
  engine::GameObject* window = menuWindow.Get();
  engine::Button* button = window ? window->GetComponentInChildren<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("ReturnMenuButton on '" + GetGameObject().Name() +
                       "': no button under its menu window");
    return;
  }
  button->OnClickAsObservable().TakeUntilDestroy(*this).Subscribe([this] {
    // Repeated taps during the fade must not start a second scene change.
    if (leaving_ || IsSceneChangeUnderWay(GetWorld().Service<engine::SceneManager>())) return;
    leaving_ = true;
    engine::StartRoutine(*this, ReturnMenu());
  });
}

engine::Routine ReturnMenuButton::ReturnMenu() {
  const bool easy = GameModeBase::EasyMode;
  GameModeBase::EasyMode = false;
  const std::string failure = "The stage menu could not open '" + std::string(kMenuScene) + "'";
  co_await LeaveForScene(kMenuScene, kFadeSeconds, failure, true);
  // When the menu comes, this window goes with the stage; still here means it did not,
  // and the stage goes on in its own mode.
  GameModeBase::EasyMode = easy;
  leaving_ = false;
}

}  // namespace game
