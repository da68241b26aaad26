/*
 * Open activates the window and then claims the touches, while Close only deactivates it: the
 * claim is given up in OnDisable, which also covers a window that goes with its scene. Repeated
 * calls return early, so they emit no second event.
 */
#include "game/ui/StageMenuWindow.h"

#include "engine/core/GameObject.h"
#include "game/devtools/SimulationEvents.h"
#include "game/input/InputUtility.h"

namespace game {

void StageMenuWindow::Open() {
  if (IsOpen()) return;
  GetGameObject().SetActive(true);
  if (InputUtility* input = InputUtility::Get()) input->PushExclusive(GetGameObject());
  SimulationEvents::Emit("stage_menu", {{"open", true}});
}

void StageMenuWindow::Close() {
  if (!IsOpen()) return;
  GetGameObject().SetActive(false);
  SimulationEvents::Emit("stage_menu", {{"open", false}});
}

bool StageMenuWindow::IsOpen() const { return GetGameObject().ActiveInHierarchy(); }

void StageMenuWindow::OnDisable() {
  // Closed or gone with its scene: the stage takes the touches again.
  if (InputUtility* input = InputUtility::Get()) input->RemoveExclusive(GetGameObject());
}

}  // namespace game
