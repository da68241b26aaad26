#pragma once

#include <string>

#include "game/trains/TrainBaseState.h"

namespace game {

// State 2: the chain rolls on after a flick, from the car it started on, slowing by 1 %
// per frame down to the movement's minimum, until it runs into something or stops.
class TrainCoastingState : public TrainBaseState {
 public:
  float Speed() const { return speed; }

  std::string TypeName() const override { return "TrainCoastingState"; }

 protected:
  void SetupSubscriptions() override;

 private:
  void Setup();
  void Roll();
  void JunctionPass();

  float speed = 0.0f;
};

}  // namespace game
