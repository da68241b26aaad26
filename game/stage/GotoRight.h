#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "game/trains/Train.h"

namespace game {

// Drives a train off to the right once it has reached its clear state: after a short
// pause, faster every frame.
class GotoRight : public engine::Component {
 public:
  static constexpr float kWaitSeconds = 1.5f;
  static constexpr float kAcceleration = 0.01f;

  // Scene field: train.
  static void Describe(engine::ComponentType<GotoRight>& type);

  // Starts waiting for the train's clear state.
  void Start() override;
  std::string TypeName() const override { return "GotoRight"; }

  bool IsDriving() const { return isDriving_; }
  float Speed() const { return speed_; }
  void SetTrain(Train* target) { train = engine::Ref<Train>(target); }

 private:
  void Drive();

  engine::Ref<Train> train;
  bool isDriving_ = false;
  float speed_ = 0.0f;
};

}  // namespace game
