#include "game/ui/EasyWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/input/InputUtility.h"

namespace game {

void EasyWindow::Update() {
  if (closing_) return;
  InputUtility* input = InputUtility::Get();
  if (!input || input->GetTouch(0, &GetGameObject()) != TouchInfo::Began) return;
  // One unload is enough; the scene goes in a later frame.
  closing_ = true;
  GetWorld().Service<engine::SceneManager>().UnloadSceneAsync(GetGameObject().GetScene());
}

}  // namespace game
