#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The stage's menu window, opened from the corner button: while it is open it holds every
// touch, so nothing on the stage moves under it.
class StageMenuWindow : public engine::Component {
 public:
  static void Describe(engine::ComponentType<StageMenuWindow>& type) {
    type.Method("Open", &StageMenuWindow::Open).Method("Close", &StageMenuWindow::Close);
  }

  void Open();
  void Close();
  bool IsOpen() const;

  void OnDisable() override;
  std::string TypeName() const override { return "StageMenuWindow"; }
};

}  // namespace game
