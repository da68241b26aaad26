#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Hides its own object when the puzzle is cleared (a blocker that lets the trains leave).
// Finds the game mode by the object's name on its first frame.
class StageCollision : public engine::Component {
 public:
  void Start() override;
  std::string TypeName() const override { return "StageCollision"; }
};

}  // namespace game
