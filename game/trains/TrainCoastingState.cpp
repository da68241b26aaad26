#include "game/trains/TrainCoastingState.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "game/rail/movement/CharacterMovement.h"
#include "game/trains/Train.h"
#include "game/trains/TrainNeutralState.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kMinSpeed = 0.0001f;
constexpr float kStoppedSqr = 0.0001f;
constexpr float kSlowDown = 0.99f;
// Shorter than this, a rail step moves nothing (as in CharacterMovement::MoveOnRail).
constexpr float kNoStepSqr = 0.0001f * 0.0001f;
// A coasting car that joins a resting one passes on this much of its speed.
constexpr float kJoinedSpeed = 0.6f;

}  // namespace

void TrainCoastingState::SetupSubscriptions() {
  TrainBaseState::SetupSubscriptions();
  SetupStream().Subscribe([this] { Setup(); }).AddTo(*this);
  FrameStream().Subscribe([this] { Roll(); }).AddTo(*this);
  FrameStream().Subscribe([this] { JunctionPass(); }).AddTo(*this);
  FrameStream()
      .Subscribe([this] {
        if (movement->MovementVelocity.SqrMagnitude() < kStoppedSqr) {
          train->RequestState<TrainNeutralState>();
        }
      })
      .AddTo(*this);
}

void TrainCoastingState::Setup() {
  movement->MovementVelocity = movement->TouchDeltaMove;
  speed = movement->Speed();
  if (speed >= kMinSpeed) movement->MovementDirection = movement->TouchDeltaMove / speed;
}

void TrainCoastingState::Roll() {
  if (speed >= movement->CoastingMinSpeed) {
    speed = std::max(speed * kSlowDown, movement->CoastingMinSpeed);
  } else {
    // Below the minimum the car follows its own last step, which decays every frame.
    speed = movement->Speed();
  }

  if (!train->IsTerminal()) {
    train->StopMove(false);
    return;
  }

  TrainEnumerator chain = train->FrontTrain() ? train->GetReverseOrder() : train->GetEnumerator();
  chain.MoveNext();

  // At a square corner the way out leaves at right angles to the way in, so the last step's
  // direction leads nowhere there: a car still rolling turns the way its rail leads on.
  // A car whose velocity was zeroed (stopped, or its chain stopped) has no way to turn.
  Vector3 rollDirection = movement->MovementVelocity;
  const Vector3 position = train->GetTransform().Position();
  if (rollDirection != Vector3::Zero()) {
    const Vector3 ahead = movement->GetLocationOnRail(position, rollDirection, speed, true);
    if ((ahead - position).SqrMagnitude() < kNoStepSqr) {
      const Vector3 lead =
          movement->GetLeadDirection(position, position - movement->MovementDirection);
      if (lead != Vector3::Zero()) rollDirection = lead;
    }
  }

  Train* hit = movement->MoveOnRail(rollDirection, speed, true, true);
  bool coupled = false;
  if (hit) {
    coupled = train->ConnectTrain(hit);
    train->RequestState<TrainNeutralState>();
  }

  if (chain.MoveNext()) movement->MoveNextTrain(chain, *train, false);

  if (coupled && hit->IsState<TrainNeutralState>()) {
    float passOn = speed;
    if (speed > movement->CoastingMinSpeed) {
      passOn = std::max(speed * kJoinedSpeed, movement->CoastingMinSpeed);
    }
    // The joined chain rolls on from its far end.
    TrainEnumerator towardHit =
        train->FrontTrain() == hit ? train->GetEnumerator() : train->GetReverseOrder();
    if (!towardHit.MoveNext()) return;
    Train* first = towardHit.Current();
    if (!towardHit.MoveNext()) return;
    Train* second = towardHit.Current();
    const Vector3 outward =
        (first->GetTransform().Position() - second->GetTransform().Position()).Normalized();
    first->BeginCoasting(outward * passOn);
  }
}

void TrainCoastingState::JunctionPass() {
  if (movement->GetMovableLocation(movement->MovementDirection, 1.0f).size() <= 1) return;
  if (train->IsClear()) return;
  // A rolling car takes the branch along the junction tile's own orientation.
  const TileParam tile = movement->GetUnderTile();
  const Vector3 along =
      engine::Quaternion::AngleAxis(-static_cast<float>(tile.angle), Vector3::Up()) *
      Vector3::Right();
  movement->SetJunctionMovableDir(tile.location, along);
}

}  // namespace game
