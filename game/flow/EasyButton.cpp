/*
 * Flips the static EasyMode flag on a click and reloads the active scene, so the stage is rebuilt
 * in the other mode. Awake hides the object unless the scene name contains "Puzzle" and no replay
 * is running. Start writes the label once and subscribes to the click.
 */
#include "game/flow/EasyButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/SceneChange.h"

namespace game {

void EasyButton::Awake() {
  const std::string& scene = GetWorld().Service<engine::SceneManager>().GetActiveScene().Name();
  if (scene.find("Puzzle") == std::string::npos || GameModeBase::ReplayMode) {
    GetGameObject().SetActive(false);
  }
}

void EasyButton::Start() {
  engine::GameObject* window = menuWindow.Get();
  engine::Button* button = window ? window->GetComponentInChildren<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("EasyButton on '" + GetGameObject().Name() +
                       "': no button under its menu window");
    return;
  }
  if (auto* label = window->GetComponentInChildren<engine::Text>()) {
    label->SetText(GameModeBase::EasyMode ? kToNormalLabel : kToEasyLabel);
  }
  button->OnClickAsObservable().TakeUntilDestroy(*this).Subscribe([this] {
    auto& scenes = GetWorld().Service<engine::SceneManager>();
    // Tested before the flip, so a click during a running scene change leaves EasyMode as it is.
    if (IsSceneChangeUnderWay(scenes)) return;
    // The flip comes before the request because the new scene's GameModeBase::Awake copies
    // EasyMode as the mode the stage was started in.
    GameModeBase::EasyMode = !GameModeBase::EasyMode;
    SimulationEvents::Emit("easy_mode", {{"easy", GameModeBase::EasyMode}});
    RequestScene(scenes.GetActiveScene().Name(), engine::LoadSceneMode::Single,
                 "The easy button could not start the stage again");
  });
}

}  // namespace game
