/*
 * Draws one character over two coupled cars, its left and right halves. Start sets the facing,
 * puts a half without a rail tile next to its partner and subscribes to both halves. From then on
 * each late update centres the model between them, feeds the animator and mirrors the model when
 * the halves change sides. Coupling and state events play their own animations, and a coupling can
 * also start a tween on connectOffset, which FollowHalves adds to the position.
 */
#include "game/trains/TrainMain.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "game/devtools/SimulationEvents.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainJunctionState.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kPlaceStep = 1.0f;
constexpr float kBumpOffset = 0.5f;
constexpr float kBumpSeconds = 0.2f;

// Where a half's visible model stands (its first child), else the half itself.
Vector3 ModelPointOf(const Train& half) {
  const engine::Transform& t = half.GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0).Position() : t.Position();
}

}  // namespace

void TrainMain::Describe(engine::ComponentType<TrainMain>& type) {
  type.Field("model", &TrainMain::model)
      .Field("anim", &TrainMain::anim)
      .Field("trainLeft", &TrainMain::trainLeft)
      .Field("trainRight", &TrainMain::trainRight)
      .Field("faceDirection", &TrainMain::faceDirection,
             {{"Left", FaceDirection::Left}, {"Right", FaceDirection::Right}});
}

void TrainMain::Start() {
  ChangeFaceDirection(faceDirection == FaceDirection::Right);
  PlaceOffRailHalves();

  // In the late step, after the halves have moved: the model is shown where they are.
  engine::rx::EveryLateUpdate(*this).Subscribe([this] {
    FollowHalves();
    DriveAnimator();
    TurnWhenSwapped();
  });
  const std::pair<Train*, bool> halves[] = {{trainLeft.Get(), true}, {trainRight.Get(), false}};
  for (auto [half, isLeft] : halves) {
    if (!half) continue;
    half->OnConnect()
        .Subscribe([this, isLeft = isLeft](const bool& isMover) { OnHalfConnect(isLeft, isMover); })
        .AddTo(*this);
    // The handler holds a Ref, so a state change reported for a destroyed half is ignored.
    engine::Ref<Train> watched(half);
    half->OnChangedState()
        .Subscribe([this, watched](Mirel::AI::State* const&) {
          if (const Train* car = watched.Get()) OnHalfChangedState(*car);
        })
        .AddTo(*this);
  }
}

void TrainMain::OnDestroy() {
  if (modelOffsetAnim) modelOffsetAnim->Kill();
}

void TrainMain::ChangeFaceDirection(bool isRight) {
  if (engine::Transform* t = model.Get()) {
    // The unmirrored model faces left, so facing right means a scale of -1 on x.
    t->SetLocalScale(isRight ? Vector3{-1.0f, 1.0f, 1.0f} : Vector3{1.0f, 1.0f, 1.0f});
  }
}

bool TrainMain::IsDontMove(const Train& train) {
  // Such a half is being dragged, but nothing in its chain can pull.
  return train.IsState<TrainAdvanceState>() && !train.HasManipulatorInChain();
}

// A half placed off the rails goes one step along the rails from its partner.
void TrainMain::PlaceOffRailHalves() {
  Train* left = trainLeft.Get();
  Train* right = trainRight.Get();
  if (!left || !right) return;
  auto placeFrom = [](Train& half, const Train& partner) {
    // A half that already has a rail tile under it keeps its place.
    if (half.Movement().GetUnderTile().tile) return;
    const Vector3 at = partner.Movement().GetLocationOnRail(partner.GetTransform().Position(),
                                                            Vector3::Forward(), kPlaceStep, false);
    half.GetTransform().SetPosition(at);
    half.SetModelPosition(at);
  };
  placeFrom(*left, *right);
  // Runs second, so it measures from the left half's final place.
  placeFrom(*right, *left);
}

void TrainMain::FollowHalves() {
  engine::Transform* t = model.Get();
  const Train* left = trainLeft.Get();
  const Train* right = trainRight.Get();
  if (!t || !left || !right) return;
  t->SetPosition((ModelPointOf(*left) + ModelPointOf(*right)) * 0.5f +
                 Vector3{connectOffset, 0.0f, 0.0f});
}

void TrainMain::DriveAnimator() {
  engine::Animator* animator = anim.Get();
  const Train* left = trainLeft.Get();
  const Train* right = trainRight.Get();
  if (!animator || !left || !right) return;
  // The right half overrides the left only while it advances or stands on a junction and can move.
  // With the left at rest and the right on a junction, the animator gets 3; with the right
  // coasting, it gets the left half's state.
  int state = IsDontMove(*left) ? 0 : left->GetStateId();
  if ((right->IsState<TrainAdvanceState>() || right->IsState<TrainJunctionState>()) &&
      !IsDontMove(*right)) {
    state = right->GetStateId();
  }
  const float scaleX = model ? model->LocalScale().x : 1.0f;
  animator->SetFloat("Speed", left->Movement().Speed());
  // The product is negative when the character moves the way it faces: moving left at scale 1, or
  // moving right at scale -1.
  animator->SetBool("IsMoveFront", left->Movement().MovementDirection.x * scaleX < 0.0f);
  animator->SetInteger("State", state);
}

void TrainMain::TurnWhenSwapped() {
  const Train* left = trainLeft.Get();
  const Train* right = trainRight.Get();
  if (!left || !right) return;
  const int swapped = ModelPointOf(*left).x > ModelPointOf(*right).x ? 1 : 0;
  // The scale is written only when the order changes, not on each frame.
  if (swapped == swapped_) return;
  swapped_ = swapped;
  // A swap inverts the configured facing: a character set to Right faces left while its halves are
  // swapped.
  ChangeFaceDirection((swapped == 1) != (faceDirection == FaceDirection::Right));
}

void TrainMain::OnHalfConnect(bool isLeft, bool isMover) {
  const bool faceRight = faceDirection == FaceDirection::Right;
  if (engine::Animator* animator = anim.Get()) {
    // The left half couples at the model's back when it faces right, at its front otherwise.
    animator->Play(isLeft == faceRight ? "ConnectBack" : "ConnectFront");
  }
  // Both halves' couplings play the animation, but only the mover's shifts the model.
  if (!isMover) return;
  if (modelOffsetAnim) modelOffsetAnim->Kill();
  const float scaleX = model ? model->LocalScale().x : 1.0f;
  // This is 1 in the starting orientation and -1 once the model has turned, so the bump goes
  // toward the side where the half now stands. The left half gives -0.5 at first and 0.5 after a
  // swap.
  const float x = faceRight ? -scaleX : scaleX;
  // A bump killed halfway leaves its offset behind, and the new one has to start from the centre.
  connectOffset = 0.0f;
  // Killed with this component (OnDestroy), so the tween never outlives it.
  modelOffsetAnim = engine::tweens::To([this] { return connectOffset; },
                                       [this](float value) { connectOffset = value; },
                                       x * (isLeft ? -kBumpOffset : kBumpOffset), kBumpSeconds);
  // Two Yoyo loops go out and back, so the offset ends at 0 again after 0.4 seconds.
  modelOffsetAnim->SetLoops(2, engine::LoopType::Yoyo).SetLink(GetGameObject());
}

void TrainMain::OnHalfChangedState(const Train& half) {
  // The character trembles only when a half is dragged without being able to move; other state
  // changes are left to DriveAnimator.
  if (!IsDontMove(half)) return;
  if (engine::Animator* animator = anim.Get()) animator->Play("Tremble");
  if (SimulationEvents::Active()) {
    SimulationEvents::Emit(
        "tremble", {{"train", GetGameObject().Name()}, {"car", half.GetGameObject().Name()}});
  }
}

}  // namespace game
