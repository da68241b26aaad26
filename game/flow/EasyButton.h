#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Switches a puzzle stage between easy and normal mode: every click of the button under
// `menuWindow` flips the mode and starts the stage again at once. Its label names the
// mode a click switches to. Hidden in story stages and in replays.
class EasyButton : public engine::Component {
 public:
  static constexpr const char* kToNormalLabel = "ふつうモード";
  static constexpr const char* kToEasyLabel = "かんたんモード";

  static void Describe(engine::ComponentType<EasyButton>& type) {
    type.Field("menuWindow", &EasyButton::menuWindow);
  }

  void Awake() override;
  void Start() override;
  std::string TypeName() const override { return "EasyButton"; }

 private:
  engine::Ref<engine::GameObject> menuWindow;
};

}  // namespace game
