#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The terms of service window. Until the terms were accepted once it can only be left by
// accepting them (AgreementButton shown, ReturnButton hidden); afterwards, opened from the
// option menu, it only has the way back. Its buttons close the window.
class TermsOfServiceWindow : public engine::Component {
 public:
  static constexpr const char* kAgreementKey = "Agreement";

  static void Describe(engine::ComponentType<TermsOfServiceWindow>& type) {
    type.Field("AgreementButton", &TermsOfServiceWindow::AgreementButton)
        .Field("ReturnButton", &TermsOfServiceWindow::ReturnButton)
        .Method("Agree", &TermsOfServiceWindow::Agree);
  }

  // Accepts the terms: "Agreement" = 1, saved at once so that it outlives a killed run.
  void Agree();

  void Awake() override;
  std::string TypeName() const override { return "TermsOfServiceWindow"; }

  engine::Ref<engine::GameObject> AgreementButton;
  engine::Ref<engine::GameObject> ReturnButton;
};

}  // namespace game
