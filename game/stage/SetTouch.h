#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/ComponentType.h"
#include "engine/springbone/SpringBoneSet.h"
#include "engine/tween/Tween.h"
#include "game/interaction/TouchTarget.h"

namespace game {

// A touchable decoration (a tree, a flower, a house): each touch wobbles it, grows it a
// little up to a limit, shakes its spring bones if it has any, and counts. The player
// controller grabs it and awards the hearts.
class SetTouch : public TouchTarget {
 public:
  static constexpr float kWobbleSeconds = 1.0f;
  static constexpr int kWobbleVibrato = 4;
  static constexpr float kWobbleElasticity = 0.01f;
  static constexpr float kSpringRecoverSeconds = 1.3f;
  static constexpr float kGrowStep = 1.1f;

  // Scene fields: scaleRate, GrowRate, dynamicRatio, stiffnessForce.
  static void Describe(engine::ComponentType<SetTouch>& type);

  // Takes the spring bones and the starting scale.
  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "SetTouch"; }

  void Touch() override;
  int TouchNum() const override { return touchNum; }
  // One event per touch, after it has been counted.
  engine::rx::Observable<engine::rx::Unit> OnTouched() const {
    return onTouchedSubject.AsObservable();
  }

  engine::Vector2 ScaleRate() const { return scaleRate; }
  engine::Vector2 GetGrowRate() const { return GrowRate; }
  float DefaultScaleX() const { return defaultScaleX; }
  float DefaultScaleY() const { return defaultScaleY; }

 private:
  engine::rx::Subject<engine::rx::Unit> onTouchedSubject;
  int touchNum = 0;
  engine::Vector2 scaleRate{0.08f, 0.8f};
  engine::Vector2 GrowRate{1.05f, 1.5f};
  float dynamicRatio = 0.4f;
  float stiffnessForce = 0.8f;
  engine::Ref<engine::SpringBoneSet> spring;
  engine::TweenPtr tween;
  engine::TweenPtr tween0;
  engine::TweenPtr tween1;
  float defaultScaleX = 1.0f;
  float defaultScaleY = 1.0f;
};

}  // namespace game
