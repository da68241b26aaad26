#include "game/rail/movement/CharacterMovement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "game/audio/EffectManager.h"
#include "game/foundation/LayerName.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kVelocityDecay = 0.86f;
constexpr float kMinMove = 0.0001f;
// Rays leave from this high above the car's origin, in the car's own frame.
constexpr Vector3 kRayLift{0.0f, 0.5f, 0.0f};
// The point of a car that is matched against the finger on screen.
constexpr Vector3 kPickLift{0.0f, 0.8f, 0.0f};
constexpr float kSinglePull = 0.9f;
constexpr float kEndPull = 0.6f;
// How far on along the rails an end car's lead direction looks, in at most this many steps.
constexpr float kLeadLookAhead = 1.0f;
constexpr int kLeadSteps = 3;
// Once a chain has a direction, only a finger turning this far turns it round.
constexpr float kTurnAroundDegrees = 135.0f;
constexpr float kRadToDeg = 57.29578f;
// The body rattles each time the car crosses a line of this coarse world grid.
constexpr float kRattleGrid = 0.2f;
constexpr float kRattleLift = 0.05f;
constexpr float kRattleUpSeconds = 0.02f;
constexpr float kRattleDownSeconds = 0.1f;
constexpr float kRattleVolume = 0.2f;

float SqrScreenDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool CrossesRattleLine(Vector3 from, Vector3 to) {
  return std::floor(to.x * kRattleGrid) != std::floor(from.x * kRattleGrid) ||
         std::floor(to.z * kRattleGrid) != std::floor(from.z * kRattleGrid);
}

// The descendant at child path 0, 0, 1: the body bone of a car model.
Transform* FindBone(Transform& car) {
  if (car.ChildCount() < 1) return nullptr;
  Transform& model = car.GetChild(0);
  if (model.ChildCount() < 1) return nullptr;
  Transform& rig = model.GetChild(0);
  return rig.ChildCount() > 1 ? &rig.GetChild(1) : nullptr;
}

}  // namespace

CharacterMovement::~CharacterMovement() { velocityDecay_.Dispose(); }

void CharacterMovement::Initialize(Transform& characterTransform, float radius) {
  transform = engine::Ref<Transform>(characterTransform);
  boneRoot = engine::Ref<Transform>(FindBone(characterTransform));
  boneRootDefaultY = boneRoot ? boneRoot->LocalPosition().y : 0.0f;
  Radius = radius;

  engine::World& world = characterTransform.GetWorld();
  if (engine::GameObject* holder = world.FindWithTag(RailTilemap::kTag)) {
    railTilemap = engine::Ref<RailTilemap>(holder->GetComponent<RailTilemap>());
  }
  // Without a tile map every cell would read as the origin; such a car stays where it is.
  if (RailTilemap* rail = railTilemap.Get(); rail && rail->GetTilemap()) {
    const Vector3 snapped = rail->GetUnderTile(characterTransform.Position()).location;
    characterTransform.SetPosition(snapped);
    SetModelLocation(snapped);
    engine::Ref<RailTilemap> railRef(rail);
    engine::Ref<Transform> car(characterTransform);
    engine::rx::TimerFrame(1)
        .Subscribe([railRef, car] {
          if (railRef && car) railRef->SetTrainOnJunction(*car);
        })
        .AddTo(characterTransform);
  }

  velocityDecay_.Dispose();
  velocityDecay_ = engine::rx::EveryUpdate(characterTransform).Subscribe([this] {
    MovementVelocity *= kVelocityDecay;
  });
}

Vector3 CharacterMovement::Position() const {
  const Transform* t = transform.Get();
  return t ? t->Position() : Vector3::Zero();
}

Train* CharacterMovement::Own() const {
  const Transform* t = transform.Get();
  return t ? t->GetGameObject().GetComponent<Train>() : nullptr;
}

void CharacterMovement::SetModelLocation(Vector3 location) {
  modelLocation = location;
  Transform* t = transform.Get();
  if (t && t->ChildCount() > 0) {
    t->GetChild(0).SetPosition(modelLocation + Vector3{modelOffsetX, 0.0f, 0.0f});
  }
}

void CharacterMovement::SetModelOffsetX(float offset) {
  modelOffsetX = offset;
  SetModelLocation(modelLocation);
}

void CharacterMovement::ResetTopTrain(Train* top) {
  nearIsTop = engine::Ref<Train>(top);
  prevForwardDir = Vector3::Zero();
}

TrainEnumerator CharacterMovement::GetTrainChain(Vector3 touchOffset, float& speed,
                                                 bool isChangeDirPlay) {
  speed = 0.0f;
  Train* own = Own();
  if (!own) return {};
  const Vector3 offset = transform->Rotation() * kPickLift;
  const Vector3 target = TouchLocation + touchOffset;

  // The car nearest to the finger on screen.
  Train* leader = own;
  if (const engine::Camera* camera = engine::Camera::Main()) {
    const Vector3 finger = camera->WorldToScreenPoint(TouchLocation);
    float best = 0.0f;
    bool first = true;
    for (Train* car : own->GetEnumerator()) {
      const float d =
          SqrScreenDistance(camera->WorldToScreenPoint(car->ModelPosition() + offset), finger);
      if (first || d < best) {
        best = d;
        leader = car;
        first = false;
      }
    }
  }

  // The car that led so far keeps the lead while it is still the nearer end to the point.
  if (Train* top = nearIsTop.Get();
      top && leader != top->FrontTrain() && leader != top->BackTrain()) {
    Train* behind = top->BackTrain() ? top->BackTrain() : top->FrontTrain();
    if (behind && (behind->ModelPosition() - target).SqrMagnitude() >
                      (top->ModelPosition() - target).SqrMagnitude()) {
      leader = top;
    } else {
      nearIsTop.Reset();
    }
  }

  const Vector3 pull = target - leader->ModelPosition();

  if (leader->IsSingle()) {
    const Vector3 m = leader->ModelPosition();
    const Vector3 ahead = GetLocationOnRail(m, pull, 1.0f, true);
    const Vector3 back = GetLocationOnRail(m, -(ahead - m), 1.0f, true);
    const Vector3 along = ahead - back;
    if (along.Magnitude() > kMinMove) {
      nearIsTop = engine::Ref<Train>(leader);
      speed = engine::Dot(pull, along.Normalized()) * kSinglePull;
    }
    return leader->GetEnumerator();
  }

  if (leader->IsTerminal()) {
    Train* neighbor = leader->FrontTrain() ? leader->FrontTrain() : leader->BackTrain();
    // Measured along the rail the end car stands on, as for a single car: against the line
    // to its neighbour, a finger following a bend would pull at right angles and not at all.
    const Vector3 away = GetLeadDirection(leader->ModelPosition(), neighbor->ModelPosition());
    if (engine::Dot(pull, away) > 0.0f) {
      nearIsTop = engine::Ref<Train>(leader);
      speed = engine::Dot(pull, away) * kEndPull;
      return leader->FrontTrain() ? leader->GetReverseOrder() : leader->GetEnumerator();
    }
  }

  if (TouchDeltaMove.SqrMagnitude() >= kMinMove) {
    const Vector3 toFront =
        (leader->FrontTrain() ? leader->FrontPosition() - leader->ModelPosition()
                              : leader->ModelPosition() - leader->BackPosition())
            .Normalized();
    const Vector3 toBack = (leader->BackTrain() ? leader->BackPosition() - leader->ModelPosition()
                                                : leader->ModelPosition() - leader->FrontPosition())
                               .Normalized();
    Vector3 wish = TouchDeltaMove.Normalized();
    if (isChangeDirPlay && prevForwardDir != Vector3::Zero()) {
      const float cosine = std::clamp(engine::Dot(prevForwardDir, wish), -1.0f, 1.0f);
      if (std::acos(cosine) * kRadToDeg < kTurnAroundDegrees) {
        wish = engine::Dot(toFront, prevForwardDir) > engine::Dot(toBack, prevForwardDir) ? toFront
                                                                                          : toBack;
      }
    }
    if (engine::Dot(toFront, wish) > engine::Dot(toBack, wish)) {
      prevForwardDir = toFront;
      speed = std::max(engine::Dot(TouchDeltaMove, toFront), 0.0f);
      return leader->GetEnumerator();
    }
    prevForwardDir = toBack;
    speed = std::max(engine::Dot(TouchDeltaMove, toBack), 0.0f);
    return leader->GetReverseOrder();
  }

  return leader->GetEnumerator();
}

Train* CharacterMovement::MoveOnRail(Vector3 moveDirection, float speed, bool isCheckJunction,
                                     bool isCheckCollision) {
  RailTilemap* rail = railTilemap.Get();
  Transform* t = transform.Get();
  if (!rail || !t) return nullptr;

  const Vector3 p = t->Position();
  Vector3 n = rail->GetLocationOnRail(p, moveDirection, speed, isCheckJunction);
  MovementVelocity = n - p;
  const float step = (n - p).Magnitude();
  if (step < kMinMove) {
    MovementVelocity = Vector3::Zero();
    return nullptr;
  }
  MovementDirection = (n - p) / step;

  Train* result = nullptr;
  if (isCheckCollision) {
    const Vector3 probe = rail->GetLocationOnRail(p, moveDirection, step + Radius, isCheckJunction);
    const Vector3 lift = t->Rotation() * kRayLift;
    engine::GameObject& self = t->GetGameObject();
    engine::RaycastHit hit;
    self.SetLayer(LayerName::IgnoreRaycast);
    const bool blocked = t->GetWorld().Service<engine::Physics>().Raycast(
        p + lift, probe - p, hit, step + 0.9f * Radius,
        LayerName::TrainMask | LayerName::CarMask | LayerName::WallMask);
    self.SetLayer(LayerName::Train);
    if (blocked) {
      engine::GameObject* other = hit.gameObject();
      Train* otherTrain = other ? other->GetComponent<Train>() : nullptr;
      // The car advances only up to one radius before the obstacle, on its own way along
      // the rails: aimed at the stop point instead, a car turning a corner would be sent
      // back up the leg it came from. Already closer than that, it stays put; pushed
      // back, it would creep in again on the next short step and shake.
      const float free = hit.distance - Radius;
      MovementVelocity = Vector3::Zero();
      n = free > 0.0f ? rail->GetLocationOnRail(p, moveDirection, free, isCheckJunction) : p;
      if (otherTrain && rail->IsMovableLocation(n, otherTrain->GetTransform().Position())) {
        result = otherTrain;
      }
    }
  }

  if (CrossesRattleLine(p, n)) Rattle(isCheckCollision);

  t->SetPosition(n);
  SetModelLocation(n);
  rail->SetWind(n, MovementVelocity);
  rail->SetTrainOnJunction(*t);
  return result;
}

void CharacterMovement::Rattle(bool withSound) {
  if (Transform* bone = boneRoot.Get()) {
    auto rattle = engine::tweens::Sequence();
    rattle->Append(
        engine::tweens::LocalMoveY(*bone, boneRootDefaultY + kRattleLift, kRattleUpSeconds));
    rattle->Append(engine::tweens::LocalMoveY(*bone, boneRootDefaultY, kRattleDownSeconds));
  }
  if (withSound) {
    if (EffectManager* effects = EffectManager::Get())
      effects->PlaySe("SoundRattle", kRattleVolume);
  }
}

bool CharacterMovement::MoveNextTrain(TrainEnumerator& trainChain, Train& prevTrain,
                                      bool hasAdvenceTrain) {
  Train* car = trainChain.Current();
  if (!car) return false;
  bool advancing = hasAdvenceTrain;
  if (car->IsState<TrainAdvanceState>() && !car->Movement().IsAIMove) {
    advancing = true;
    if (hasAdvenceTrain && car != Own()) {
      // Two fingers drag one chain apart.
      if (car->Disconnect(&prevTrain, true)) return true;
      Train* other = nullptr;
      if (prevTrain.FrontTrain() == car || !prevTrain.FrontTrain()) {
        other = prevTrain.BackTrain();
        if (!other || other == car) return false;
      } else {
        other = prevTrain.FrontTrain();
      }
      return prevTrain.Disconnect(other, true);
    }
  }

  RailTilemap* rail = railTilemap.Get();
  if (!rail) return false;
  const Vector3 carPosition = car->GetTransform().Position();
  const Vector3 leaderPosition = prevTrain.GetTransform().Position();
  const Vector3 gapVector = leaderPosition - carPosition;
  const float gap = gapVector.Magnitude() - (prevTrain.Radius() + car->Radius());
  // Turn the junction under the follower towards its leader.
  if (!rail->IsMovableLocation(carPosition, leaderPosition)) {
    rail->SwitchJunctionMovableDir(carPosition);
  }
  // A gap of zero or less moves nothing: followers are pulled, never pushed.
  car->Movement().MoveOnRail(gapVector, gap, true, false);

  if (trainChain.MoveNext()) return MoveNextTrain(trainChain, *car, advancing);
  return false;
}

Vector3 CharacterMovement::GetLeadDirection(Vector3 endLocation, Vector3 behindLocation) {
  // The rails are followed one unit on, past the next rail centre if need be: a car short
  // of a square corner's centre would otherwise be led only ever closer to that centre.
  Vector3 ahead = endLocation;
  Vector3 heading = endLocation - behindLocation;
  float left = kLeadLookAhead;
  for (int i = 0; i < kLeadSteps && left > kMinMove; ++i) {
    const Vector3 from = ahead;
    // Straight on first; then either side, for a corner that turns square off the heading.
    const std::array<Vector3, 3> wishes = {heading, Vector3{-heading.z, 0.0f, heading.x},
                                           Vector3{heading.z, 0.0f, -heading.x}};
    for (const Vector3& wish : wishes) {
      const Vector3 next = GetLocationOnRail(from, wish, left, true);
      const Vector3 step = next - from;
      if (step.Magnitude() <= kMinMove) continue;
      // Never back towards the neighbour: the first step leads away from it, later ones
      // do not turn back on the way so far.
      const bool onward =
          i == 0 ? (next - behindLocation).SqrMagnitude() > (from - behindLocation).SqrMagnitude()
                 : engine::Dot(step, heading) > -kMinMove;
      if (!onward) continue;
      ahead = next;
      heading = step;
      left -= step.Magnitude();
      break;
    }
    if (ahead == from) break;
  }
  const Vector3 lead = ahead - endLocation;
  return lead.Magnitude() > kMinMove ? lead.Normalized() : Vector3::Zero();
}

Vector3 CharacterMovement::GetLocationOnRail(Vector3 currentLocation, Vector3 moveDirection,
                                             float speed, bool isCheckJunction) {
  RailTilemap* rail = railTilemap.Get();
  if (!rail) return currentLocation;
  return rail->GetLocationOnRail(currentLocation, moveDirection, speed, isCheckJunction);
}

Vector3 CharacterMovement::GetLocationOnRail3(Vector3 currentLocation, Vector3 moveDirection,
                                              float speed, bool isCheckJunction,
                                              bool isStopJunction) {
  RailTilemap* rail = railTilemap.Get();
  if (!rail) return currentLocation;
  auto forks = [&](Vector3 at) {
    return isStopJunction && rail->GetMovableLocation(at, moveDirection, 1.0f).size() > 1;
  };
  const Vector3 target = currentLocation + moveDirection.Normalized() * speed;
  const Vector3 p1 =
      rail->GetLocationOnRail(currentLocation, moveDirection, speed, isCheckJunction);
  speed -= (p1 - currentLocation).Magnitude();
  if (forks(p1)) return p1;
  Vector3 p2 = p1;
  if (speed > 0.01f) {
    p2 = rail->GetLocationOnRail(p1, target - p1, speed, isCheckJunction);
    speed -= (p2 - p1).Magnitude();
    if (forks(p2)) return p2;
  }
  if (speed > 0.01f) return rail->GetLocationOnRail(p2, target - p2, speed, isCheckJunction);
  return p2;
}

TileParam CharacterMovement::GetUnderTile() const {
  const RailTilemap* rail = railTilemap.Get();
  return rail ? rail->GetUnderTile(Position()) : TileParam{};
}

std::vector<Vector3> CharacterMovement::GetMovableLocation(Vector3 direction, float scale) const {
  const RailTilemap* rail = railTilemap.Get();
  if (!rail) return {};
  return rail->GetMovableLocation(Position(), direction, scale);
}

void CharacterMovement::SetJunctionMovableDir(Vector3 worldLocation, Vector3 direction) {
  if (RailTilemap* rail = railTilemap.Get()) rail->SetJunctionMovableDir(worldLocation, direction);
}

void CharacterMovement::LockJunctionMovavleDir() {
  if (RailTilemap* rail = railTilemap.Get()) rail->LockJunctionMovavleDir(Position());
}

bool CharacterMovement::IsLockJunctionMovavleDir() const {
  const RailTilemap* rail = railTilemap.Get();
  return rail && rail->IsLockJunctionMovavleDir(Position());
}

}  // namespace game
