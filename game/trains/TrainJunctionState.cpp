/*
 * Shows a dragged train leaning into a junction while the finger picks a branch, then turns that
 * preview into a real move. Setup projects the branches onto the screen; on each frame
 * ChooseBranch takes the nearest one, VirtualMove works out the offset and places the models, and
 * three tests decide whether the real cars follow. Those tests use the target that VirtualMove
 * leaves behind, so they are subscribed after it. MoveVirtualToReal returns the car that the drag
 * or flick goes on with, which can be a different one after a coupling.
 */
#include "game/trains/TrainJunctionState.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/LayerName.h"
#include "game/foundation/Linq.h"
#include "game/rail/MathUtility.h"
#include "game/rail/movement/CharacterMovement.h"
#include "game/trains/Train.h"
#include "game/trains/TrainNeutralState.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr Vector3 kTileLift{0.0f, 0.4f, 0.0f};
constexpr Vector3 kCarLift{0.0f, 0.5f, 0.0f};
constexpr float kGrabReach = 0.06f;  // viewport units
constexpr float kBranchScale = 2.0f;
constexpr float kDesignHeight = 720.0f;
constexpr float kCheckDistance = 256.0f;   // design pixels from the junction
constexpr float kCommitDistance = 150.0f;  // design pixels into a branch
constexpr float kLagStart = 0.7f;
constexpr float kLagSeconds = 0.5f;
constexpr float kProbeRadius = 0.1f;
constexpr int kPullBackFrames = 10;
constexpr int kMovesToReal = 5;
constexpr int kObstacleMask = LayerName::TrainMask | LayerName::CarMask | LayerName::WallMask;

Vector2 ScreenPoint(const engine::Camera& camera, Vector3 world) {
  const Vector3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

// A screen 1440 pixels high gives 2, so check points stand 512 pixels out and a branch is
// committed beyond 300 pixels.
float ScreenScale() { return static_cast<float>(engine::Screen::Get().Height()) / kDesignHeight; }

}  // namespace

void TrainJunctionState::SetupSubscriptions() {
  TrainBaseState::SetupSubscriptions();
  SetupStream().Subscribe([this] { Setup(); }).AddTo(*this);
  // The branch index has to be chosen before RestartLagOnChange compares it and, on a frame,
  // before VirtualMove reads it.
  BeginStream().Subscribe([this] { ChooseBranch(); }).AddTo(*this);
  FrameStream().Subscribe([this] { ChooseBranch(); }).AddTo(*this);
  BeginStream().Subscribe([this] { RestartLagOnChange(); }).AddTo(*this);
  FrameStream().Subscribe([this] { RestartLagOnChange(); }).AddTo(*this);
  BeginStream().Subscribe([this] { Begin(); }).AddTo(*this);
  EndStream().Subscribe([this] { SnapModelsToCars(); }).AddTo(*this);
  FrameStream().Subscribe([this] { VirtualMove(); }).AddTo(*this);
  FrameStream().Subscribe([this] { CommitTest(); }).AddTo(*this);
  FrameStream().Subscribe([this] { PullBackTest(); }).AddTo(*this);
  FrameStream().Subscribe([this] { ReleaseTest(); }).AddTo(*this);
}

void TrainJunctionState::Setup() {
  offset = train->GetTransform().Rotation() * kTileLift;
  tileLocation = movement->GetUnderTile().location;
  movableLocations = movement->GetMovableLocation(movement->MovementDirection, kBranchScale);
  // Cleared before the camera test: without a camera the list stays empty, and ChooseBranch and
  // IsDetermineDirection return early instead of using points from an earlier visit.
  checkPositions.clear();
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  tilePosition = ScreenPoint(*camera, tileLocation + offset);
  // Every branch gets a check point at the same screen distance, in its screen direction.
  for (const Vector3& branch : movableLocations) {
    const Vector2 toward = (ScreenPoint(*camera, branch + offset) - tilePosition).Normalized();
    checkPositions.push_back(tilePosition + toward * (kCheckDistance * ScreenScale()));
  }
}

void TrainJunctionState::ChooseBranch() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera || checkPositions.empty()) return;
  const Vector2 finger = ScreenPoint(*camera, movement->TouchLocation);
  // Setup adds one check point per branch in the same order, so this index also selects from
  // movableLocations.
  movableDirIndex = Linq::MinIndex(
      checkPositions, [&](const Vector2& check) { return engine::Distance(check, finger); });
  movement->SetJunctionMovableDir(
      tileLocation, movableLocations[static_cast<size_t>(movableDirIndex)] - tileLocation);
}

void TrainJunctionState::RestartLagOnChange() {
  // The optional is empty until the first visit, so that visit starts the lag even for branch 0. A
  // later visit that begins on the last seen branch does not restart it.
  if (seenDirIndex && *seenDirIndex == movableDirIndex) return;
  seenDirIndex = movableDirIndex;
  delayRate = kLagStart;
  if (delayTween) delayTween->Kill();
  // The callbacks hold a Ref instead of a plain pointer, so a tween step after this state is
  // destroyed does nothing.
  engine::Ref<TrainJunctionState> self(this);
  delayTween = engine::tweens::To([self] { return self ? self->delayRate : 0.0f; },
                                  [self](float rate) {
                                    if (TrainJunctionState* state = self.Get())
                                      state->delayRate = rate;
                                  },
                                  0.0f, kLagSeconds);
  delayTween->SetLink(GetGameObject());
}

void TrainJunctionState::Begin() {
  const engine::Transform& t = train->GetTransform();
  // The car has not reached the centre yet, so its offset starts negative: 0.4 units away gives
  // -0.4. A chain builds on this value, while a single car replaces it in VirtualMove.
  VirtualOffset = -engine::Distance(t.Position(), tileLocation);
  beginOffset = Vector3::Zero();
  if (!movement->IsAIMove) {
    const Vector3 grab = MathUtility::ClampViewOnGround(
        movement->TouchLocation, t.Position() + t.Rotation() * kCarLift, kGrabReach);
    // Remembers the gap between car and grab point, so a single car does not jump to the finger on
    // the first frame. An AI move keeps it at zero.
    beginOffset = t.Position() - grab;
  }
  offsetWindow.clear();
  pulledBack = false;
}

void TrainJunctionState::VirtualMove() {
  if (movableLocations.empty()) return;
  engine::Transform& t = train->GetTransform();
  const Vector3 position = t.Position();

  if (train->IsSingle()) {
    // The first branch is the reference axis whatever branch is chosen.
    VirtualOffset = engine::Dot((movement->TouchLocation + beginOffset) - tileLocation,
                                (movableLocations[0] - tileLocation).Normalized());
  } else {
    // A chain adds up finger steps instead of following the finger's position, since it can be
    // pulled from either end. From 0.5, a step of 0.2 gives 0.7 when this car leads the pulled
    // chain and 0.3 when it does not. A speed of zero leaves the offset alone.
    float speed = 0.0f;
    TrainEnumerator chain = movement->GetTrainChain(Vector3::Zero(), speed, true);
    if (speed > 0.0f) {
      const bool pullsThisEnd = chain.MoveNext() && chain.Current() == train.Get();
      VirtualOffset += movement->TouchDeltaMove.Magnitude() * (pullsThisEnd ? 1.0f : -1.0f);
    }
  }
  // Only the forward side is capped; a negative offset stays and points `along` away from the
  // chosen branch.
  VirtualOffset = std::min(VirtualOffset, kMaxVirtualOffset);

  const Vector3 along =
      (movableLocations[static_cast<size_t>(movableDirIndex)] - tileLocation).Normalized() *
      VirtualOffset;
  VirtualTargetLocation =
      movement->GetLocationOnRail3(tileLocation, along, along.Magnitude(), false, true);

  // The shown model stops short of anything in the way.
  const Vector3 toTarget = VirtualTargetLocation - position;
  const Vector3 up = t.Rotation() * kCarLift;
  engine::GameObject& self = GetGameObject();
  const auto& physics = GetWorld().Service<engine::Physics>();
  Vector3 shown = VirtualTargetLocation;
  // Takes this car out of the obstacle mask so the probes cannot hit its own collider. The layer
  // is restored after both branches below, so a return added in between would leave the car
  // undetectable to others.
  self.SetLayer(LayerName::IgnoreRaycast);
  if (physics.CheckSphere(position + up, kProbeRadius, kObstacleMask)) {
    shown = position;
  } else {
    engine::RaycastHit hit;
    // The length lets the probe's front reach where the car's front edge would be. With radius 0.5
    // and a target 1 unit away, the probe travels 1.4 and its own 0.1 makes up 1.5.
    if (physics.SphereCast(position + up, kProbeRadius, toTarget, hit,
                           toTarget.Magnitude() + train->Radius() - kProbeRadius, kObstacleMask)) {
      // Backs the centre off by one car radius from the contact, then puts it back on the rail: a
      // hit 1.2 units ahead with radius 0.5 leaves the model at about 0.7.
      const Vector3 edge = (hit.point - up) - toTarget.Normalized() * train->Radius();
      shown = movement->GetLocationOnRail3(position, edge - position, (edge - position).Magnitude(),
                                           false, true);
    }
  }
  self.SetLayer(LayerName::Train);

  // The rate is the share of the gap that remains: at 0.7 a model 1 unit from its target is still
  // 0.7 away after this frame, and at 0 it sits on the target.
  movement->SetModelLocation(engine::Lerp(shown, movement->ModelLocation(), delayRate));

  // Each following model one unit further back along the rails, toward its car.
  Vector3 previous = shown;
  // This walk already stands on the own car, so the first MoveNext gives the car behind. Spacing
  // is measured from the unlagged point of the car ahead, not from its lagging model.
  TrainEnumerator chain = GetTrainChain();
  while (chain.MoveNext()) {
    Train* car = chain.Current();
    const Vector3 mid = (car->ModelPosition() + car->GetTransform().Position()) * 0.5f;
    const Vector3 p = movement->GetLocationOnRail3(previous, mid - previous, 1.0f, true, false);
    car->SetModelPosition(engine::Lerp(p, car->ModelPosition(), delayRate));
    previous = p;
  }
}

void TrainJunctionState::CommitTest() {
  if (!IsDetermineDirection()) return;
  // The lock comes first so that it is already in place while the real cars move.
  movement->LockJunctionMovavleDir();
  if (Train* next = MoveVirtualToReal()) next->BeginAdvance();
}

void TrainJunctionState::PullBackTest() {
  if (pulledBack) return;
  offsetWindow.push_back(VirtualOffset);
  if (static_cast<int>(offsetWindow.size()) > kPullBackFrames) offsetWindow.pop_front();
  if (static_cast<int>(offsetWindow.size()) < kPullBackFrames) return;
  // Only the oldest and newest of the ten samples are compared, so a wobble between them does not
  // count. The strict test keeps a resting finger from triggering it: 0.9 falling to 0.8 does, 0.9
  // staying at 0.9 does not.
  if (!(offsetWindow.back() < offsetWindow.front())) return;
  // The finger has pulled back over the last 10 frames: drive on without locking.
  pulledBack = true;
  if (Train* next = MoveVirtualToReal()) next->BeginAdvance();
}

void TrainJunctionState::ReleaseTest() {
  const TouchInfo phase = TouchPhase();
  if (!IsLifted(phase)) return;
  // A touch the system took away gives no flick.
  const Vector3 flick = phase == TouchInfo::Canceled ? Vector3::Zero() : movement->TouchDeltaMove;
  if (Train* next = MoveVirtualToReal()) next->BeginCoasting(flick);
}

bool TrainJunctionState::IsDetermineDirection() const {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera || checkPositions.empty()) return false;
  const Vector2 t = ScreenPoint(*camera, movement->TouchLocation) - tilePosition;
  const float threshold = kCommitDistance * ScreenScale();
  const float a = engine::Dot(t, (checkPositions[0] - tilePosition).Normalized());
  if (a > threshold) return true;
  // Only the first two branches take part.
  if (checkPositions.size() < 2) return false;
  const float b = engine::Dot(t, (checkPositions[1] - tilePosition).Normalized());
  // The second branch also needs the finger on the first branch's side of the centre. At a height
  // of 720, b = 200 commits with a = 10 but not with a = -10.
  return b > threshold && a > 0.0f;
}

TrainEnumerator TrainJunctionState::GetTrainChain() const {
  TrainEnumerator forward = train->GetEnumerator();
  // Relies on this car being an end of its chain: if the forward walk starts at the other end, the
  // reverse walk starts here.
  if (forward.MoveNext() && forward.Current() == train.Get()) return forward;
  TrainEnumerator reverse = train->GetReverseOrder();
  reverse.MoveNext();
  return reverse;
}

Train* TrainJunctionState::MoveVirtualToReal() {
  const Vector3 target = VirtualTargetLocation;
  Train* hit = nullptr;
  // The straight distance can be shorter than the way along a bend, so each pass measures what is
  // left and moves again. The chain walk is used up by MoveNextTrain and is built anew each time.
  // Only the last pass's hit leads to a coupling.
  for (int i = 0; i < kMovesToReal; ++i) {
    TrainEnumerator chain = GetTrainChain();
    const Vector3 toTarget = target - train->GetTransform().Position();
    hit = movement->MoveOnRail(toTarget, toTarget.Magnitude(), true, true);
    if (chain.MoveNext()) movement->MoveNextTrain(chain, *train, false);
  }
  SnapModelsToCars();
  if (hit && train->ConnectTrain(hit)) {
    // The drag goes on at the far end of the newly coupled cars.
    TrainEnumerator joined =
        train->FrontTrain() == hit ? train->GetEnumerator() : train->GetReverseOrder();
    // Walking in from the side of the hit car starts at the far end: if this car runs into C with
    // D behind it, D takes over the drag.
    Train* first = joined.MoveNext() ? joined.Current() : train.Get();
    HandOver(first);
    train->RequestState<TrainNeutralState>();
    return first;
  }
  return train.Get();
}

}  // namespace game
