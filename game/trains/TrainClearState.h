#pragma once

#include <string>

#include "game/trains/TrainBaseState.h"

namespace game {

// State 4: the stage is cleared; the car stays where it is.
class TrainClearState : public TrainBaseState {
 public:
  std::string TypeName() const override { return "TrainClearState"; }
};

}  // namespace game
