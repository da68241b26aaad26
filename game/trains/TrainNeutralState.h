#pragma once

#include <string>

#include "game/trains/TrainBaseState.h"

namespace game {

// State 0: the car is at rest.
class TrainNeutralState : public TrainBaseState {
 public:
  // Only when every car of the chain is at rest: "State" = 0 on all their animators.
  void UpdateAnimationState() override;

  std::string TypeName() const override { return "TrainNeutralState"; }
};

}  // namespace game
