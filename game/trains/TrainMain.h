#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "game/input/TouchInfo.h"

namespace game {

class Train;

// The main character: one animated model carried by two ordinary cars, a left and a
// right half. Keeps the model between the halves, turns it to face the way it goes and
// drives its animator from the halves' states.
class TrainMain : public engine::Component {
 public:
  // Scene fields: model, anim, trainLeft, trainRight, faceDirection.
  static void Describe(engine::ComponentType<TrainMain>& type);

  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "TrainMain"; }

  // The model's local scale becomes (-1, 1, 1) facing right, else (1, 1, 1).
  void ChangeFaceDirection(bool isRight);
  // The half is dragged but nothing in its chain can pull: the drag moves nothing.
  static bool IsDontMove(const Train& train);

  engine::Transform* Model() const { return model.Get(); }
  engine::Animator* Anim() const { return anim.Get(); }
  Train* TrainLeft() const { return trainLeft.Get(); }
  Train* TrainRight() const { return trainRight.Get(); }
  float ConnectOffset() const { return connectOffset; }

 private:
  void PlaceOffRailHalves();
  void FollowHalves();
  void DriveAnimator();
  void TurnWhenSwapped();
  void OnHalfConnect(bool isLeft, bool isMover);
  void OnHalfChangedState(const Train& half);

  float connectOffset = 0.0f;
  engine::TweenPtr modelOffsetAnim;
  engine::Ref<engine::Transform> model;
  engine::Ref<engine::Animator> anim;
  engine::Ref<Train> trainLeft;
  engine::Ref<Train> trainRight;
  FaceDirection faceDirection = FaceDirection::Left;
  // -1 until the first frame has looked.
  int swapped_ = -1;
};

}  // namespace game
