#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Replays the story of the book's open spread: at the first click of the button on its
// object that finds no scene loading, it keeps the screen awake, turns replay mode on and
// goes to the story's first stage behind a fade (the first one built, while the story is
// not built in full). Each replayed stage goes on to the next
// one of the story, and the book takes over at its end.
class ReplayButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.0f;

  static void Describe(engine::ComponentType<ReplayButton>&) {}

  void Start() override;
  std::string TypeName() const override { return "ReplayButton"; }

 private:
  engine::Routine Replay(std::string sceneName);
};

}  // namespace game
