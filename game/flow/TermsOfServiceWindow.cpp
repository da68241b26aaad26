/*
 * One stored flag, read when the window wakes, decides which of the two buttons shows, and
 * accepting sets it.
 */
#include "game/flow/TermsOfServiceWindow.h"

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "game/devtools/SimulationEvents.h"

namespace game {

void TermsOfServiceWindow::Awake() {
  // A key that was never written reads as 0, so a first run counts as not agreed.
  const bool agreed = engine::Preferences::Instance().GetInt(kAgreementKey, 0) != 0;
  if (engine::GameObject* agree = AgreementButton.Get()) agree->SetActive(!agreed);
  if (engine::GameObject* back = ReturnButton.Get()) back->SetActive(agreed);
  SimulationEvents::Emit("terms_show", {{"agreed", agreed}});
}

void TermsOfServiceWindow::Agree() {
  SimulationEvents::Emit("terms_accept");
  auto& prefs = engine::Preferences::Instance();
  prefs.SetInt(kAgreementKey, 1);
  if (auto saved = prefs.Save(); !saved) {
    engine::Log::Error("Agreement not saved: " + saved.ErrorMessage());
  }
}

}  // namespace game
