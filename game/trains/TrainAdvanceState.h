#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/trains/TrainBaseState.h"

namespace game {

// State 1: a finger (or a script) drives the car and the car pulls its chain: the pulled
// end leads along the rails, the others follow; running into a car couples; a junction
// ahead of the pulled end hands the drag to the junction state; the end of the touch lets
// the chain coast.
class TrainAdvanceState : public TrainBaseState {
 public:
  // Seconds after an uncoupling during which even a chain without a manipulator moves.
  static constexpr float MovableTimeAtDisconnect = 0.8f;

  float DisconnectTime() const { return disconnectTime; }
  // The end car pulled in the last moving frame.
  Train* TopTrain() const { return topTrain.Get(); }

  std::string TypeName() const override { return "TrainAdvanceState"; }

 protected:
  void SetupSubscriptions() override;

 private:
  void Begin();
  void Move();
  void EndTest();

  engine::Vector3 beginOffset;
  float disconnectTime = 0.0f;
  engine::Ref<Train> topTrain;
};

}  // namespace game
