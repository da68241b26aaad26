/*
 * Declares the component that swaps its labels between two fixed scales as its button is pressed
 * and released.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextGraphic.h"

namespace game {

// Shrinks a button's labels while it is held down.
class ButtonTextScaler : public engine::Component {
 public:
  // Replaces a label's local scale and does not multiply it: a label laid out at 1.5 goes to 0.8.
  static constexpr engine::Vector3 kPressedScale{0.8f, 0.8f, 0.0f};
  static constexpr engine::Vector3 kReleasedScale{1.0f, 1.0f, 0.0f};

  void Awake() override;
  std::string TypeName() const override { return "ButtonTextScaler"; }
  static void Describe(engine::ComponentType<ButtonTextScaler>&) {}

 private:
  void ScaleTexts(engine::Vector3 scale);

  engine::Ref<engine::Button> button;
  // Filled in Awake; ScaleTexts skips entries whose label is gone.
  std::vector<engine::Ref<engine::TextGraphic>> texts;
};

}  // namespace game
