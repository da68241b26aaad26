/*
 * Ties one click of a sibling button to the unloading of the scene both sit in.
 */
#include "game/flow/UnloadSceneButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace game {

void UnloadSceneButton::Start() {
  engine::Button* button = GetGameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("UnloadSceneButton on '" + GetGameObject().Name() + "': no button there");
    return;
  }
  // First() ends the subscription after one click, so a double tap cannot request a second unload;
  // TakeUntilDestroy ends it with the component, whose this is captured.
  button->OnClickAsObservable().First().TakeUntilDestroy(*this).Subscribe([this] {
    GetWorld().Service<engine::SceneManager>().UnloadSceneAsync(GetGameObject().GetScene());
  });
}

}  // namespace game
