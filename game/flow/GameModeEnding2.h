#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModeBase.h"

namespace game {

// The game mode of "Ending2", the celebration after the very last stage: the trains under
// `Trains` cheer, crackers and clapping, a word of praise; the child's tap leads on to
// the parade of "Ending".
class GameModeEnding2 : public GameModeBase {
 public:
  // Scene fields: Trains, and the base fields.
  static void Describe(engine::ComponentType<GameModeEnding2>& type);

  void Start() override;
  std::string TypeName() const override { return "GameModeEnding2"; }

 private:
  engine::Routine CelebrationRoutine();

  engine::Ref<engine::GameObject> Trains;
};

}  // namespace game
