#include "game/stage/SetTouch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

using engine::Vector3;

namespace {

// A touch that comes while the last one still plays lets it end at once, so the new wobble
// starts from the grown scale and the springs from their resting values.
void CompleteIfRunning(const engine::TweenPtr& tween) {
  if (tween && tween->IsActive() && !tween->IsComplete()) tween->Complete();
}

// One tenth more, up to the limit. A mirrored decoration (negative scale) grows in size
// too, so the limit bounds the size, not the signed value.
float Grow(float current, float start, float rate) {
  const float grown = current * SetTouch::kGrowStep;
  const float limit = start * rate;
  return start < 0.0f ? std::max(grown, limit) : std::min(grown, limit);
}

}  // namespace

void SetTouch::Describe(engine::ComponentType<SetTouch>& type) {
  type.Field("scaleRate", &SetTouch::scaleRate)
      .Field("GrowRate", &SetTouch::GrowRate)
      .Field("dynamicRatio", &SetTouch::dynamicRatio)
      .Field("stiffnessForce", &SetTouch::stiffnessForce);
}

void SetTouch::Awake() {
  spring = engine::Ref<engine::SpringBoneSet>(GetComponent<engine::SpringBoneSet>());
  const Vector3 scale = GetTransform().LocalScale();
  defaultScaleX = scale.x;
  defaultScaleY = scale.y;
}

void SetTouch::OnDestroy() { onTouchedSubject.OnCompleted(); }

void SetTouch::Touch() {
  CompleteIfRunning(tween);
  CompleteIfRunning(tween0);
  CompleteIfRunning(tween1);

  if (engine::SpringBoneSet* bones = spring.Get()) {
    const float restRatio = bones->DynamicRatio();
    const float restStiffness = bones->StiffnessForce();
    bones->SetDynamicRatio(dynamicRatio);
    bones->SetStiffnessForce(stiffnessForce);
    engine::Ref<engine::SpringBoneSet> target = spring;
    tween0 = engine::tweens::To([target] { return target ? target->DynamicRatio() : 0.0f; },
                                [target](float value) {
                                  if (target) target->SetDynamicRatio(value);
                                },
                                restRatio, kSpringRecoverSeconds);
    tween0->SetEase(engine::Ease::InQuart).SetLink(GetGameObject());
    tween1 = engine::tweens::To([target] { return target ? target->StiffnessForce() : 0.0f; },
                                [target](float value) {
                                  if (target) target->SetStiffnessForce(value);
                                },
                                restStiffness, kSpringRecoverSeconds);
    tween1->SetEase(engine::Ease::InQuart).SetLink(GetGameObject());
  }

  engine::Transform& transform = GetTransform();
  tween = engine::tweens::PunchScale(transform, Vector3(scaleRate.x, scaleRate.y, 0.0f),
                                     kWobbleSeconds, kWobbleVibrato, kWobbleElasticity);

  // The wobble takes its rest scale when it first plays, so it swings about the grown one.
  const Vector3 scale = transform.LocalScale();
  transform.SetLocalScale(Vector3(Grow(scale.x, defaultScaleX, GrowRate.x),
                                  Grow(scale.y, defaultScaleY, GrowRate.y), scale.z));

  ++touchNum;
  onTouchedSubject.OnNext(engine::rx::Unit{});
}

}  // namespace game
