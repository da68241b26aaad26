#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace game {

// During a replay, skips the rest of the replayed stage: the first click of the button
// under `menuWindow` goes on to the stage that would follow it (the book after the
// story's last). Hidden outside replays.
class ReplayNextButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;

  static void Describe(engine::ComponentType<ReplayNextButton>& type) {
    type.Field("menuWindow", &ReplayNextButton::menuWindow);
  }

  void Awake() override;
  void Start() override;
  std::string TypeName() const override { return "ReplayNextButton"; }

 private:
  engine::Routine Skip();

  engine::Ref<engine::GameObject> menuWindow;
};

}  // namespace game
