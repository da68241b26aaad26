/*
 * Wipes the preferences while carrying the terms' agreement over, at the first click of its
 * object's button or on a direct call.
 */
#include "game/flow/DeleteDataButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/rx/FrameStreams.h"
#include "engine/ui/Button.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/TermsOfServiceWindow.h"

namespace game {

void DeleteDataButton::DeleteData() {
  auto& prefs = engine::Preferences::Instance();
  // Read before DeleteAll, which would take it along; with no stored value, 0 is written back.
  const int agreement = prefs.GetInt(TermsOfServiceWindow::kAgreementKey, 0);
  prefs.DeleteAll();
  prefs.SetInt(TermsOfServiceWindow::kAgreementKey, agreement);
  // A reset the grown-up saw happen must not come undone when the game is killed.
  if (auto saved = prefs.Save(); !saved) {
    engine::Log::Error("Data reset not saved: " + saved.ErrorMessage());
  }
  SimulationEvents::Emit("data_reset", {{"agreement", agreement}});
}

void DeleteDataButton::Start() {
  engine::Button* button = GetGameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Error("DeleteDataButton on '" + GetGameObject().Name() + "': no button there");
    return;
  }
  // First() ends the subscription after one click, so further clicks do not run the reset again.
  button->OnClickAsObservable().First().TakeUntilDestroy(*this).Subscribe([] { DeleteData(); });
}

}  // namespace game
