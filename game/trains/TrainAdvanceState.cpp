#include "game/trains/TrainAdvanceState.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "game/audio/EffectManager.h"
#include "game/rail/MathUtility.h"
#include "game/rail/movement/CharacterMovement.h"
#include "game/trains/Train.h"
#include "game/trains/TrainJunctionState.h"
#include "game/trains/TrainNeutralState.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kMinSpeed = 0.0001f;
constexpr float kMinStep = 0.0001f;  // squared
constexpr Vector3 kGrabLift{0.0f, 0.5f, 0.0f};
constexpr float kGrabReach = 0.06f;  // viewport units
constexpr float kFarPull = 1.0f;
constexpr float kNearDamping = 0.8f;
constexpr float kCantMoveVolume = 0.65f;

}  // namespace

void TrainAdvanceState::SetupSubscriptions() {
  TrainBaseState::SetupSubscriptions();
  train->OnDisconnect()
      .Subscribe([this](Train*) { disconnectTime = MovableTimeAtDisconnect; })
      .AddTo(*this);
  engine::rx::EveryUpdate(*this)
      .Subscribe([this] {
        disconnectTime = std::max(disconnectTime - GetWorld().GetTime().deltaTime, 0.0f);
      })
      .AddTo(*this);
  BeginStream().Subscribe([this] { Begin(); }).AddTo(*this);
  FrameStream().Subscribe([this] { Move(); }).AddTo(*this);
  FrameStream().Subscribe([this] { EndTest(); }).AddTo(*this);
  FrameStream().Subscribe([this] { movement->TouchDeltaMove = Vector3::Zero(); }).AddTo(*this);
}

void TrainAdvanceState::Begin() {
  movement->ResetTopTrain(train->IsTerminal() ? train.Get() : nullptr);
  topTrain.Reset();
  beginOffset = Vector3::Zero();
  const engine::Transform& t = train->GetTransform();
  if (!movement->IsAIMove) {
    // The finger keeps its hold where it grabbed, within a small circle around the car.
    const Vector3 grab = MathUtility::ClampViewOnGround(
        movement->TouchLocation, t.Position() + t.Rotation() * kGrabLift, kGrabReach);
    beginOffset = t.Position() - grab;
  }
  if (!train->HasManipulatorInChain() && disconnectTime <= 0.0f) {
    if (engine::Animator* animator = train->Animation()) animator->Play("Tremble");
    if (EffectManager* effects = EffectManager::Get()) {
      effects->PlaySe("SoundCantMove", kCantMoveVolume);
    }
  }
}

void TrainAdvanceState::Move() {
  float speed = 0.0f;
  TrainEnumerator chain = movement->GetTrainChain(beginOffset, speed, false);
  if (speed < kMinSpeed) return;
  if (!chain.MoveNext()) return;
  Train* top = chain.Current();
  topTrain = engine::Ref<Train>(top);
  Train* second = chain.MoveNext() ? chain.Current() : nullptr;

  const Vector3 position = train->GetTransform().Position();
  Vector3 moveDirection = (movement->TouchLocation + beginOffset) - position;
  if (top->IsSingle() || !second) {
    if (speed >= kFarPull) {
      speed = std::max(speed - kFarPull, 0.0f);
    } else {
      // Only the finger's movement along the rail: all of it, sent the way the pull points,
      // shakes a car to and fro under a finger crossing its rail.
      const Vector3 way =
          movement->GetLocationOnRail(position, moveDirection, kFarPull, true) - position;
      speed =
          way.SqrMagnitude() < kMinStep
              ? 0.0f
              : std::fabs(engine::Dot(movement->TouchDeltaMove, way.Normalized())) * kNearDamping;
    }
    const Vector3 p = movement->GetLocationOnRail(position, moveDirection, speed, true);
    moveDirection = p - position;
    if (moveDirection.SqrMagnitude() < kMinStep) return;
  } else {
    // A chain is pulled along its own heading at the pulled end: the way its rail leads
    // on, which at a square corner is at right angles to the line back to the second car.
    const Vector3 topPosition = top->GetTransform().Position();
    const Vector3 secondPosition = second->GetTransform().Position();
    moveDirection = top->Movement().GetLeadDirection(topPosition, secondPosition);
    if (moveDirection == Vector3::Zero()) moveDirection = topPosition - secondPosition;
  }

  const bool hasManipulator = train->HasManipulatorInChain();
  if (!movement->IsAIMove && hasManipulator &&
      top->Movement().GetMovableLocation(moveDirection, 1.0f).size() > 1 &&
      !top->Movement().IsLockJunctionMovavleDir()) {
    train->RequestState<TrainNeutralState>();
    top->BeginJunction(movement->TouchLocation, moveDirection);
    HandOver(top);
    return;
  }

  // A car behind this one steering a junction is left there.
  {
    float ignored = 0.0f;
    TrainEnumerator walk = movement->GetTrainChain(beginOffset, ignored, false);
    bool passed = false;
    Train* candidate = nullptr;
    bool steering = false;
    while (walk.MoveNext()) {
      Train* car = walk.Current();
      if (!passed) {
        passed = car == train.Get();
        continue;
      }
      if (!candidate) candidate = car;
      if (car->IsState<TrainJunctionState>()) {
        steering = true;
        break;
      }
    }
    if (steering) {
      train->Disconnect(candidate, true);
      SnapModelsToCars();
      return;
    }
  }

  if (!hasManipulator && disconnectTime <= 0.0f) speed = 0.0f;

  Train* hit = top->Movement().MoveOnRail(moveDirection, speed, true, true);

  if (second) {
    const bool hasAdvanceTrain = top->IsState<TrainAdvanceState>() && !top->Movement().IsAIMove;
    if (movement->MoveNextTrain(chain, *top, hasAdvanceTrain)) {
      SnapModelsToCars();
      disconnectTime = MovableTimeAtDisconnect;
    }
  }

  if (hit && top->ConnectTrain(hit)) {
    // The far end of the newly coupled cars becomes the pulled end.
    TrainEnumerator joined =
        top->FrontTrain() == hit ? top->GetEnumerator() : top->GetReverseOrder();
    if (joined.MoveNext()) topTrain = engine::Ref<Train>(joined.Current());
  }
}

void TrainAdvanceState::EndTest() {
  const TouchInfo phase = movement->IsAIMove ? TouchInfo::None : TouchPhase();
  const bool over =
      movement->IsAIMove ? movement->TouchDeltaMove.SqrMagnitude() < kMinStep : IsLifted(phase);
  if (!over) return;
  movement->IsAIMove = false;
  train->RequestState<TrainNeutralState>();
  // A touch the system took away gives no flick, whatever the finger last did.
  const Vector3 flick = phase == TouchInfo::Canceled ? Vector3::Zero() : movement->TouchDeltaMove;
  if (Train* top = topTrain.Get()) top->BeginCoasting(flick);
}

}  // namespace game
