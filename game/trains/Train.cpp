/*
 * Runs one car of a chain: its links, its state machine, coupling and uncoupling, and its
 * animator. A chain exists only as the front and back links of its cars, which GetEnumerator
 * walks. Commands write their input into movement_ and then request a state; Awake gives the state
 * objects that same movement_. ConnectTrain and Disconnect change the links on both cars first and
 * notify subscribers last, so a subscriber sees the finished chain.
 */
#include "game/trains/Train.h"

#include <iterator>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/foundation/LayerName.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainClearState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainColor.h"
#include "game/trains/TrainJunctionState.h"
#include "game/trains/TrainNeutralState.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kDragDamping = 0.8f;
constexpr Vector3 kRayLift{0.0f, 0.5f, 0.0f};
constexpr float kNeighborReach = 0.5f;
constexpr float kEffectInterval = 0.15f;
// A fraction of the car's radius, unlike kNeighborReach, which is a distance added to it.
constexpr float kEffectReach = 0.78f;
constexpr Vector3 kEffectLift{0.0f, 1.2f, 0.0f};
constexpr float kConnectVolume = 0.45f;
constexpr float kDisconnectVolume = 1.0f;
constexpr float kBumpOffset = 0.25f;
constexpr float kBumpSeconds = 0.25f;

// The car states in the order the car numbers them, as the simulation log names them.
constexpr const char* kStateNames[] = {"Neutral", "Advance", "Coasting", "Junction", "Clear"};

// An id outside the table, such as the -1 GetStateId gives when no car state is current, is
// written as a number.
std::string StateName(int id) {
  if (id >= 0 && id < static_cast<int>(std::size(kStateNames))) return kStateNames[id];
  return std::to_string(id);
}

// The chain's car names from one end to the other, for the simulation log.
std::string ChainNames(const Train& car) {
  std::string names;
  for (Train* link : car.GetEnumerator()) {
    if (!names.empty()) names += ',';
    names += link->GetGameObject().Name();
  }
  return names;
}

// Tells the simulation log every switch of the car's machine, with the state it left.
void ReportStateChanges(Train& car) {
  Mirel::AI::StateMachine* machine = car.GetStateMachine();
  if (!machine) return;
  machine->OnChangedState()
      .Subscribe([&car, from = car.GetStateId()](Mirel::AI::State* const&) mutable {
        const int to = car.GetStateId();
        if (SimulationEvents::Active()) {
          SimulationEvents::Emit("car_state", {{"car", car.GetGameObject().Name()},
                                               {"from", StateName(from)},
                                               {"to", StateName(to)}});
        }
        // Updated even while the log is inactive, so the first event after it becomes active still
        // names the state that was really left.
        from = to;
      })
      .AddTo(car);
}

}  // namespace

// Created here rather than in Awake, so the commands can write to movement_ without a null check
// even before the car wakes.
Train::Train() : movement_(std::make_shared<CharacterMovement>()) {}

Train::~Train() = default;

// Reuses a state component already on the object and adds one only if there is none. Either way it
// gets its id and the shared movement here. The ids passed in Awake must match the order of
// kStateNames, or the log will name the wrong states.
template <class S>
S& Train::AddState(int id) {
  S* state = GetComponent<S>();
  if (!state) state = &GetGameObject().AddComponent<S>();
  state->Initialize(id, *this, movement_);
  return *state;
}

void Train::Awake() {
  TrainNeutralState& neutral = AddState<TrainNeutralState>(0);
  AddState<TrainAdvanceState>(1);
  AddState<TrainCoastingState>(2);
  AddState<TrainJunctionState>(3);
  AddState<TrainClearState>(4);
  if (auto* existing = GetComponent<Mirel::AI::StateMachine>()) {
    // Placed in the scene before this car woke: hand it the states it could not see.
    for (Mirel::AI::State* state : GetGameObject().GetComponents<Mirel::AI::State>()) {
      existing->Register(*state);
    }
    // A machine that is already running keeps its current state.
    if (!existing->IsStarted()) existing->SetFirstState(neutral);
    stateMachine = engine::Ref<Mirel::AI::StateMachine>(existing);
  } else {
    stateMachine = engine::Ref<Mirel::AI::StateMachine>(
        GetGameObject().AddComponent<Mirel::AI::StateMachine>());
  }

  movement_->Initialize(GetTransform(), kRadius);

  engine::Animator* animator = GetGameObject().GetComponentInChildren<engine::Animator>();
  // Only an animator on an object named "Animation" is used. With any other, animation_ stays
  // empty and the per-frame drivers below are not subscribed.
  if (animator && animator->GetGameObject().Name() != "Animation") animator = nullptr;
  animation_ = engine::Ref<engine::Animator>(animator);

  DetectNeighbors();
  ReportStateChanges(*this);

  if (animation_) {
    engine::rx::EveryUpdate(*this).Subscribe([this] { DriveAnimator(); });
    engine::rx::EveryUpdate(*this).Subscribe([this] { SwitchAnimator(); });
  }
}

void Train::Start() {
  // The colour comes from the object's name; a name the lookup does not know leaves the colour
  // type unchanged.
  if (std::optional<int> color = TrainColor::Lookup(GetGameObject().Name())) {
    trainColorType_ = *color;
  }
}

void Train::OnDestroy() {
  if (modelOffsetAnim) modelOffsetAnim->Kill();
  // Completing the streams tells subscribers that this car will report no more couplings.
  onConnectSubject.OnCompleted();
  onDisconnectSubject.OnCompleted();
}

// Casts one ray each way along the world x axis and links whatever car it hits, with -x as front
// and +x as back. Each hit writes the link on both cars, so a pair is joined whichever of them
// wakes first. A miss clears nothing, which keeps a link the neighbour has already written.
void Train::DetectNeighbors() {
  engine::GameObject& self = GetGameObject();
  const engine::Transform& t = GetTransform();
  const Vector3 origin = t.Position() + t.Rotation() * kRayLift;
  const float reach = Radius() + kNeighborReach;
  const auto& physics = GetWorld().Service<engine::Physics>();
  auto carHit = [&](Vector3 direction) -> Train* {
    engine::RaycastHit hit;
    if (!physics.Raycast(origin, direction, hit, reach, LayerName::TrainMask)) return nullptr;
    engine::GameObject* other = hit.gameObject();
    return other ? other->GetComponent<Train>() : nullptr;
  };
  // The car leaves the Train layer during the casts so that they do not report its own collider.
  // It has to be put back afterwards, or neighbours that wake later could not find it.
  self.SetLayer(LayerName::IgnoreRaycast);
  if (Train* left = carHit(Vector3::Left())) {
    frontTrain = engine::Ref<Train>(left);
    left->backTrain = engine::Ref<Train>(this);
  }
  if (Train* right = carHit(Vector3::Right())) {
    backTrain = engine::Ref<Train>(right);
    right->frontTrain = engine::Ref<Train>(this);
  }
  self.SetLayer(LayerName::Train);
}

// --- properties

Vector3 Train::FrontPosition() const {
  // Zero also stands for "no front car". A caller that must tell that from a car at the origin
  // checks the link first or uses NeighborPosition.
  const Train* front = frontTrain.Get();
  return front ? front->ModelPosition() : Vector3::Zero();
}

void Train::SetFrontPosition(Vector3 position) {
  if (Train* front = frontTrain.Get()) front->SetModelPosition(position);
}

Vector3 Train::BackPosition() const {
  const Train* back = backTrain.Get();
  return back ? back->ModelPosition() : Vector3::Zero();
}

void Train::SetBackPosition(Vector3 position) {
  if (Train* back = backTrain.Get()) back->SetModelPosition(position);
}

engine::rx::Observable<Mirel::AI::State*> Train::OnChangedState() const {
  const Mirel::AI::StateMachine* machine = stateMachine.Get();
  // Never neither emits nor completes, so a caller can subscribe without checking for a machine.
  // Such a subscription does not switch over to a machine that is set later.
  return machine ? machine->OnChangedState() : engine::rx::Never<Mirel::AI::State*>();
}

// --- commands

void Train::DragMoveTo(int touchIndex, Vector3 targetPos, Vector3 deltaMove) {
  // The touch data is written before the state is requested, so it is in place however soon the
  // switch happens. A car in the junction state takes the new data but is not pulled out of that
  // state.
  movement_->TouchLocation = targetPos;
  movement_->TouchDeltaMove = deltaMove * kDragDamping;
  movement_->TouchIndex = touchIndex;
  if (!IsState<TrainJunctionState>()) RequestState<TrainAdvanceState>();
}

void Train::AIMoveTo(Vector3 targetPos, float speed) {
  const Vector3 position = GetTransform().Position();
  // The step is at most `speed` long. For a target 3 units away and a speed of 0.5, the car gets a
  // step of 0.5 toward it, and TouchLocation is the end of that step, not the target.
  movement_->TouchDeltaMove = engine::ClampMagnitude(targetPos - position, speed);
  movement_->TouchLocation = position + movement_->TouchDeltaMove;
  // While this is set on a car, ConnectTrain refuses to couple its chain to another and
  // IsTouchMovable is false for the whole chain.
  movement_->IsAIMove = true;
  RequestState<TrainAdvanceState>();
}

void Train::FrickSpeed(float speed) {
  movement_->TouchDeltaMove = movement_->MovementDirection * speed;
}

void Train::BeginAdvance() { RequestState<TrainAdvanceState>(); }

bool Train::BeginCoasting(Vector3 deltaMove) {
  // Without a manipulator in the chain nothing is changed and the caller gets false.
  if (!HasManipulatorInChain()) return false;
  if (IsSingle()) {
    movement_->TouchDeltaMove = deltaMove;
  } else {
    // A chain rolls outward through the car it starts from.
    const Vector3 neighbor = frontTrain ? FrontPosition() : BackPosition();
    // Only the length of the movement counts here; the direction points away from the neighbour.
    // With this car at x = 3, the neighbour's model at x = 2 and a movement of length 0.4, the
    // result is 0.4 along +x, even if the movement itself pointed to -x.
    movement_->TouchDeltaMove =
        (GetTransform().Position() - neighbor).Normalized() * deltaMove.Magnitude();
  }
  RequestState<TrainCoastingState>();
  return true;
}

void Train::BeginJunction(Vector3 touchLocation, Vector3 movementDirection) {
  movement_->TouchLocation = touchLocation;
  movement_->MovementDirection = movementDirection;
  RequestState<TrainJunctionState>();
}

void Train::BeginClear() {
  RequestState<TrainClearState>();
  isClear_ = true;
}

void Train::StopMove(bool isStopAdvance) {
  // Every car in the chain loses its velocity, but unless isStopAdvance is set only the coasting
  // ones are sent to neutral; a car in the advance state stays in it.
  for (Train* car : GetEnumerator()) {
    car->Movement().MovementVelocity = Vector3::Zero();
    if (car->IsState<TrainCoastingState>() || isStopAdvance) {
      car->RequestState<TrainNeutralState>();
    }
  }
}

// Couples this car to an end of another chain. All the refusals come before the first link is
// written, so a false result leaves both chains as they were.
bool Train::ConnectTrain(Train* connectTrain) {
  if (!connectTrain || connectTrain == this) return false;
  // In the middle of a chain.
  if (connectTrain->frontTrain && connectTrain->backTrain) return false;
  // No car of the other chain may be advancing, while this car's own chain may be. Two chains that
  // are both being dragged therefore cannot couple.
  for (Train* car : connectTrain->GetEnumerator()) {
    if (car->IsState<TrainAdvanceState>()) return false;
  }
  for (Train* car : GetEnumerator()) {
    if (car->Movement().IsAIMove) return false;
  }
  if (isLockConnect_ || connectTrain->isLockConnect_) return false;
  // Already one chain: coupling would close a ring.
  for (Train* car : GetEnumerator()) {
    if (car == connectTrain) return false;
  }
  // Compares just the two cars that would touch, not the rest of their chains.
  if (isSameColorOnlyMode && trainColorType_ != connectTrain->trainColorType_) return false;
  // The moving car must head into the chain it touches, not away from it.
  if (Train* next =
          connectTrain->frontTrain ? connectTrain->FrontTrain() : connectTrain->BackTrain()) {
    // With the touched car at x = 2 and its neighbour at x = 3, `into` is +x. Moving toward -x
    // gives a negative dot product and is refused, while moving straight across gives 0 and
    // passes.
    const Vector3 into =
        (next->GetTransform().Position() - connectTrain->GetTransform().Position()).Normalized();
    if (engine::Dot(movement_->MovementDirection, into) < 0.0f) return false;
  }
  // Callers couple from an end; a car without a free slot has nowhere to link.
  if (frontTrain && backTrain) return false;

  (frontTrain ? backTrain : frontTrain) = engine::Ref<Train>(connectTrain);
  (connectTrain->frontTrain ? connectTrain->backTrain : connectTrain->frontTrain) =
      engine::Ref<Train>(this);

  // Points from this car to the other. A negative x means the other car is on the front side, so
  // this car plays "ConnectFront", the other plays the opposite clip, and this car's model is
  // bumped toward it.
  const Vector3 dir = connectTrain->GetTransform().Position() - GetTransform().Position();
  PlayConnectEffect(dir);
  if (engine::Animator* animator = animation_.Get()) {
    animator->SetEnabled(true);
    animator->Play(dir.x < 0.0f ? "ConnectFront" : "ConnectBack");
    BumpModel(dir.x < 0.0f ? -kBumpOffset : kBumpOffset);
  }
  if (engine::Animator* animator = connectTrain->Animation()) {
    animator->SetEnabled(true);
    animator->Play(dir.x < 0.0f ? "ConnectBack" : "ConnectFront");
  }
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit("couple", {{"car", GetGameObject().Name()},
                                      {"with", connectTrain->GetGameObject().Name()},
                                      {"chain", ChainNames(*this)}});
  }
  // The flag tells the two sides apart: true goes to the car that did the coupling, false to the
  // one it was coupled to.
  onConnectSubject.OnNext(true);
  connectTrain->onConnectSubject.OnNext(false);
  return true;
}

void Train::PlayConnectEffect(Vector3 dir) {
  EffectManager* effects = EffectManager::Get();
  if (!effects) return;
  // The direction is cut to length before the lift is added, so the effect keeps its full height
  // however far apart the cars are.
  const Vector3 local = engine::ClampMagnitude(dir, Radius() * kEffectReach) + kEffectLift;
  engine::Ref<Train> self(this);
  // Couplings that happen together are played one after another.
  effects->RequestInterval(
      [self, local] {
        // This may run after a delay, so the manager and the car are looked up again. The sound
        // plays even if the car is gone.
        EffectManager* live = EffectManager::Get();
        if (!live) return;
        if (Train* car = self.Get()) {
          live->PlayEffect("EffectConnect", local, engine::Quaternion::Identity(),
                           car->GetTransform());
        }
        live->PlaySe("SoundConnect", kConnectVolume);
      },
      kEffectInterval);
}

void Train::BumpModel(float toX) {
  // The tween swings out to toX and back to where it began. Stopping the old one and resetting the
  // offset makes that start 0; begun from a leftover 0.1, it would leave the model 0.1 off its
  // place.
  if (modelOffsetAnim) modelOffsetAnim->Kill();
  movement_->SetModelOffsetX(0.0f);
  std::weak_ptr<CharacterMovement> weak = movement_;
  modelOffsetAnim = engine::tweens::To(
      [weak] {
        auto movement = weak.lock();
        return movement ? movement->ModelOffsetX() : 0.0f;
      },
      [weak](float x) {
        if (auto movement = weak.lock()) movement->SetModelOffsetX(x);
      },
      toX, kBumpSeconds);
  modelOffsetAnim->SetLoops(2, engine::LoopType::Yoyo).SetLink(GetGameObject());
}

bool Train::Disconnect(Train* disconnectTrain, bool isPlaySound) {
  if (!disconnectTrain || disconnectTrain == this) return false;
  // Welded cars cannot be parted, whichever of the two is asked.
  if (IsWeldedTo(*disconnectTrain)) return false;
  const bool linked = frontTrain == disconnectTrain || backTrain == disconnectTrain ||
                      disconnectTrain->frontTrain == this || disconnectTrain->backTrain == this;
  if (!linked) return false;
  // All four slots are tested because front and back need not pair up: when two single cars couple
  // in ConnectTrain, each stores the other in its front slot.
  if (frontTrain == disconnectTrain) frontTrain.Reset();
  if (backTrain == disconnectTrain) backTrain.Reset();
  if (disconnectTrain->frontTrain == this) disconnectTrain->frontTrain.Reset();
  if (disconnectTrain->backTrain == this) disconnectTrain->backTrain.Reset();
  if (isPlaySound) {
    if (EffectManager* effects = EffectManager::Get()) {
      effects->PlaySe("SoundDisconnect", kDisconnectVolume);
    }
  }
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit("uncouple", {{"car", GetGameObject().Name()},
                                        {"from", disconnectTrain->GetGameObject().Name()},
                                        {"chain", ChainNames(*this)},
                                        {"from_chain", ChainNames(*disconnectTrain)}});
  }
  // Both cars are told, each receiving the other one.
  onDisconnectSubject.OnNext(disconnectTrain);
  disconnectTrain->onDisconnectSubject.OnNext(this);
  return true;
}

// --- queries

bool Train::IsWeldedTo(const Train& other) const {
  // A weld holds from either side, whichever of the two cars names the other.
  return WeldingTrain() == &other || WeldingTrain2() == &other || other.WeldingTrain() == this ||
         other.WeldingTrain2() == this;
}

bool Train::IsTouchMovable() const {
  for (Train* car : GetEnumerator()) {
    if (car->Movement().IsAIMove) return false;
  }
  for (const Train* welded : {WeldingTrain(), WeldingTrain2()}) {
    if (welded && welded->IsState<TrainAdvanceState>()) return false;
  }
  // Nor while a car welded to it, directly or through further welds, is dragged: the two
  // fingers could never pull the cars apart, only the chain out of shape.
  for (const Train* side : {FrontTrain(), BackTrain()}) {
    const Train* from = this;
    // Follows the links outward as long as each pair is welded. In a row A-B-C-D with A-B and B-C
    // welded, a call on A checks B and C and stops before D.
    for (const Train* next = side; next && from->IsWeldedTo(*next);) {
      if (next->IsState<TrainAdvanceState>()) return false;
      // Neighbours may face either way, so the way onward is whichever link does not lead back to
      // the car just left.
      const Train* further = next->FrontTrain() == from ? next->BackTrain() : next->FrontTrain();
      from = next;
      next = further;
    }
  }
  return true;
}

int Train::GetStateId() const {
  const Mirel::AI::StateMachine* machine = stateMachine.Get();
  // The cast fails for a current state that is not a car state, so that case gives -1 as well,
  // like a missing machine.
  const auto* state =
      machine ? dynamic_cast<const TrainBaseState*>(machine->CurrentState()) : nullptr;
  return state ? state->StateId() : -1;
}

bool Train::IsConnectSameColorOne() const {
  const bool front = frontTrain && frontTrain->trainColorType_ == trainColorType_;
  const bool back = backTrain && backTrain->trainColorType_ == trainColorType_;
  // True with exactly one neighbour of the same colour, as at the end of a run of that colour;
  // false with none or two.
  return front != back;
}

bool Train::IsSingleSameColor() const {
  const bool front = frontTrain && frontTrain->trainColorType_ == trainColorType_;
  const bool back = backTrain && backTrain->trainColorType_ == trainColorType_;
  // Also true for a car with no neighbours at all.
  return !front && !back;
}

bool Train::HasManipulatorInChain() const {
  for (Train* car : GetEnumerator()) {
    if (car->IsManipulator()) return true;
  }
  return false;
}

bool Train::IsSteeringOrAdvancing() const {
  // The junction state counts only on this car, while the advance state counts on any car of the
  // chain.
  if (IsState<TrainJunctionState>()) return true;
  for (Train* car : GetEnumerator()) {
    if (car->IsState<TrainAdvanceState>()) return true;
  }
  return false;
}

std::optional<Vector3> Train::NeighborPosition() const {
  // The front car wins when both sides are linked.
  if (const Train* front = frontTrain.Get()) return front->GetTransform().Position();
  if (const Train* back = backTrain.Get()) return back->GetTransform().Position();
  return std::nullopt;
}

TrainEnumerator Train::GetEnumerator() const {
  // The enumerator needs a non-const car, so const is cast away to let const queries walk the
  // chain. The cars it yields can be modified even from a const method.
  return TrainEnumerator(const_cast<Train&>(*this), true);
}

TrainEnumerator Train::GetReverseOrder() const {
  return TrainEnumerator(const_cast<Train&>(*this), false);
}

// --- animator driver

void Train::DriveAnimator() {
  engine::Animator* animator = animation_.Get();
  if (!animator) return;
  animator->SetFloat("Speed", movement_->Speed());
  // Front is -x, as in DetectNeighbors; a direction with no x part counts as not moving to the
  // front.
  animator->SetBool("IsMoveFront", movement_->MovementDirection.x < 0.0f);
}

void Train::SwitchAnimator() {
  engine::Animator* animator = animation_.Get();
  if (!animator) return;
  // An idle car that nobody drags and no manipulator of its colour pulls holds still.
  bool animate =
      IsState<TrainAdvanceState>() || !animator->GetCurrentAnimatorStateInfo(0).IsName("Idle");
  if (!animate) {
    // The manipulator may be anywhere in the chain, not just next to this car.
    for (Train* car : GetEnumerator()) {
      if (car->isManipulator && car->trainColorType_ == trainColorType_) {
        animate = true;
        break;
      }
    }
  }
  // Set anew each frame, overriding the SetEnabled calls in ConnectTrain. A coupling clip still
  // plays through, because the animator is not in "Idle" while it runs.
  animator->SetEnabled(animate);
}

}  // namespace game
