#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The in-stage menu's way back to the picture book: every click of the button under
// `menuWindow` leaves the stage for "MainMenu" behind a fade, unless a scene is still
// loading. The stage's recording is not written: a stage left half played keeps the
// recording of its last full play. When the menu cannot come, the stage stays as it was:
// uncovered, in its own mode, with the button working.
class ReturnMenuButton : public engine::Component {
 public:
  static constexpr const char* kMenuScene = "MainMenu";
  static constexpr float kFadeSeconds = 1.0f;

  static void Describe(engine::ComponentType<ReturnMenuButton>& type) {
    type.Field("menuWindow", &ReturnMenuButton::menuWindow);
  }

  void Start() override;
  std::string TypeName() const override { return "ReturnMenuButton"; }

 private:
  engine::Routine ReturnMenu();

  engine::Ref<engine::GameObject> menuWindow;
  bool leaving_ = false;
};

}  // namespace game
