#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "game/foundation/fsm/State.h"
#include "game/input/TouchInfo.h"

namespace game {

class CharacterMovement;
class Train;

// Base of the five car states. Every handler of a state is a subscription made on the
// state's first frame, in the order its state lists them; the base adds the first one
// (the animator's "State" number at begin).
class TrainBaseState : public Mirel::AI::State {
 public:
  int StateId() const { return stateId; }
  // Called by the car when it creates the state.
  void Initialize(int id, Train& parentTrain, std::shared_ptr<CharacterMovement> parentMovement);

  // The first-frame set-up.
  void Start() override;

  // "State" = this state's number on every animator of the chain.
  virtual void UpdateAnimationState();

 protected:
  // Makes the state's subscriptions; overrides call the base first.
  virtual void SetupSubscriptions();

  // The phase of the car's driving touch, as the car's object sees it.
  TouchInfo TouchPhase() const;
  // Sets every car's model of the chain back onto the car.
  void SnapModelsToCars() const;
  // Tells the player controller, for one frame, to go on dragging `next` instead.
  void HandOver(Train* next);

  int stateId = 0;
  engine::Ref<Train> train;
  std::shared_ptr<CharacterMovement> movement;
};

}  // namespace game
