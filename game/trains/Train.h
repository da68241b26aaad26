#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "game/foundation/fsm/State.h"
#include "game/foundation/fsm/StateMachine.h"
#include "game/rail/JunctionOccupant.h"
#include "game/rail/movement/CharacterMovement.h"
#include "game/trains/TrainEnumerator.h"

namespace game {

// One train car of a rail stage. Cars link to their neighbours through a front and a back
// slot into open chains; whatever moves a car moves its chain. The car owns its movement,
// a state machine with the five car states, and drives the animator of its model.
//
// "Front" and "back" are slots, not directions of travel: at scene start a car to the
// world left of a car becomes its front neighbour; later couplings fill the first free
// slot, front before back.
class Train : public engine::Component, public JunctionOccupant {
 public:
  static constexpr float kRadius = 0.5f;

  // Scene fields: isManipulator, isHead, isSameColorOnlyMode, weldingTrain, weldingTrain2.
  static void Describe(engine::ComponentType<Train>& type) { DescribeFields(type); }
  // The same fields for a car type derived from Train.
  template <class T>
  static void DescribeFields(engine::ComponentType<T>& type) {
    type.Field("isManipulator", &Train::isManipulator)
        .Field("isHead", &Train::isHead)
        .Field("isSameColorOnlyMode", &Train::isSameColorOnlyMode)
        .Field("weldingTrain", &Train::weldingTrain)
        .Field("weldingTrain2", &Train::weldingTrain2);
  }

  Train();
  ~Train() override;

  // Adds the states and the machine, binds the movement, finds the animator and the
  // neighbours placed next to the car.
  void Awake() override;
  // Reads the colour from the object name.
  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "Train"; }

  // --- properties
  CharacterMovement& Movement() const { return *movement_; }
  const std::shared_ptr<CharacterMovement>& SharedMovement() const { return movement_; }
  engine::Animator* Animation() const { return animation_.Get(); }
  void SetAnimation(engine::Animator* animator) {
    animation_ = engine::Ref<engine::Animator>(animator);
  }
  int TrainColorType() const { return trainColorType_; }
  void SetTrainColorType(int colorType) { trainColorType_ = colorType; }
  Train* ChangeDragTrain() const { return changeDragTrain_.Get(); }
  void SetChangeDragTrain(Train* train) { changeDragTrain_ = engine::Ref<Train>(train); }
  bool IsClear() const { return isClear_; }
  void SetIsClear(bool clear) { isClear_ = clear; }
  bool IsHead() const { return isHead; }
  bool IsSameColorOnlyMode() const { return isSameColorOnlyMode; }
  void SetIsSameColorOnlyMode(bool value) { isSameColorOnlyMode = value; }
  bool IsLockConnect() const { return isLockConnect_; }
  void SetIsLockConnect(bool value) { isLockConnect_ = value; }
  Train* WeldingTrain() const { return weldingTrain.Get(); }
  Train* WeldingTrain2() const { return weldingTrain2.Get(); }
  Train* FrontTrain() const { return frontTrain.Get(); }
  Train* BackTrain() const { return backTrain.Get(); }
  float Radius() const { return movement_->Radius; }
  engine::Vector3 ModelPosition() const { return movement_->ModelLocation(); }
  void SetModelPosition(engine::Vector3 position) { movement_->SetModelLocation(position); }
  // The model positions of the neighbours (zero without one).
  engine::Vector3 FrontPosition() const;
  void SetFrontPosition(engine::Vector3 position);
  engine::Vector3 BackPosition() const;
  void SetBackPosition(engine::Vector3 position);

  // True on the car that made the coupling, false on the car it coupled with.
  engine::rx::Observable<bool> OnConnect() const { return onConnectSubject.AsObservable(); }
  // The car this car was uncoupled from.
  engine::rx::Observable<Train*> OnDisconnect() const { return onDisconnectSubject.AsObservable(); }
  // The new current state after each switch.
  engine::rx::Observable<Mirel::AI::State*> OnChangedState() const;

  // Whether this car may pull or push its chain.
  virtual bool IsManipulator() const { return isManipulator; }
  virtual void SetIsManipulator(bool value) { isManipulator = value; }

  // --- commands
  // A finger drags this car to a ground point; deltaMove is the finger's ground movement
  // since the previous frame.
  void DragMoveTo(int touchIndex, engine::Vector3 targetPos, engine::Vector3 deltaMove);
  // A script drives this car toward a point, at most `speed` this frame.
  void AIMoveTo(engine::Vector3 targetPos, float speed);
  // A flick at release; the drag turns it into coasting when it sees the touch end.
  void FrickSpeed(float speed);
  void BeginAdvance();
  // False when the chain has no manipulator (it cannot roll).
  bool BeginCoasting(engine::Vector3 deltaMove);
  void BeginJunction(engine::Vector3 touchLocation, engine::Vector3 movementDirection);
  void BeginClear();
  void StopMove(bool isStopAdvance);
  // Couples with the car this car ran into; false (changing nothing) when refused.
  bool ConnectTrain(Train* connectTrain);
  // False for a welded partner and for a car that is not a neighbour.
  bool Disconnect(Train* disconnectTrain, bool isPlaySound);

  // --- queries
  // No car of the chain is driven by a script, and no car welded to this one is dragged.
  bool IsTouchMovable() const;
  // A weld joins the two cars, set on either of them.
  bool IsWeldedTo(const Train& other) const;
  bool IsSingle() const { return !frontTrain && !backTrain; }
  bool IsTerminal() const override { return !frontTrain || !backTrain; }
  // The current state (not a pending one) is a T.
  template <class T>
  bool IsState() const {
    const Mirel::AI::StateMachine* machine = stateMachine.Get();
    return machine && dynamic_cast<const T*>(machine->CurrentState()) != nullptr;
  }
  // The number of the current state; -1 before the machine exists.
  int GetStateId() const;
  bool IsConnectSameColorOne() const;
  bool IsSingleSameColor() const;
  Mirel::AI::StateMachine* GetStateMachine() const { return stateMachine.Get(); }

  // The chain from the end reached through this car's front side / back side.
  TrainEnumerator GetEnumerator() const;
  TrainEnumerator GetReverseOrder() const;

  // Asks this car's machine for a transition (carried out in the late step).
  template <class S>
  void RequestState() {
    if (Mirel::AI::StateMachine* machine = stateMachine.Get()) machine->Transition<S>();
  }

  // Some car of the chain is a manipulator. Also asked by the rail grid, with the two
  // below, for a car standing on a junction.
  bool HasManipulatorInChain() const override;
  bool IsSteeringOrAdvancing() const override;
  std::optional<engine::Vector3> NeighborPosition() const override;

 private:
  template <class S>
  S& AddState(int id);
  void DetectNeighbors();
  void DriveAnimator();
  void SwitchAnimator();
  void PlayConnectEffect(engine::Vector3 dir);
  void BumpModel(float toX);

  engine::rx::Subject<bool> onConnectSubject;
  engine::rx::Subject<Train*> onDisconnectSubject;
  engine::Ref<Mirel::AI::StateMachine> stateMachine;
  std::shared_ptr<CharacterMovement> movement_;
  engine::Ref<engine::Animator> animation_;
  int trainColorType_ = -1;
  engine::Ref<Train> changeDragTrain_;
  bool isClear_ = false;
  engine::TweenPtr modelOffsetAnim;
  bool isManipulator = false;
  bool isHead = false;
  bool isSameColorOnlyMode = false;
  bool isLockConnect_ = false;
  engine::Ref<Train> weldingTrain;
  engine::Ref<Train> weldingTrain2;
  engine::Ref<Train> frontTrain;
  engine::Ref<Train> backTrain;
};

}  // namespace game
