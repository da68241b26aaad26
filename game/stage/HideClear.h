#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModePuzzle.h"

namespace game {

// Hides its own object when the puzzle is cleared, while it is enabled.
class HideClear : public engine::Component {
 public:
  // Scene field: gameMode.
  static void Describe(engine::ComponentType<HideClear>& type);

  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "HideClear"; }

  void SetGameMode(GameModePuzzle* mode) { gameMode = engine::Ref<GameModePuzzle>(mode); }

 private:
  engine::Ref<GameModePuzzle> gameMode;
  engine::rx::Subscription cleared_;
};

}  // namespace game
