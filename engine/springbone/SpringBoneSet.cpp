/*
 * Moves each bone's sway one step per frame from its force, stiffness and drag. The setters clamp
 * the scene's values before LateUpdate uses them, and renderers read the result through SwayOf.
 */
#include "engine/springbone/SpringBoneSet.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

// Scene values outside 0..1 would make the bones swing ever wider (or backwards).
float Unit(float value) {
  // Infinity becomes 0 too, not 1.
  if (!std::isfinite(value)) return 0.0f;
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void SpringBoneSet::Describe(ComponentType<SpringBoneSet>& type) {
  type.Setter("dynamicRatio", &SpringBoneSet::SetDynamicRatio)
      .Setter("stiffnessForce", &SpringBoneSet::SetStiffnessForce)
      .Setter("dragForce", &SpringBoneSet::SetDragForce)
      .Setter("bones", &SpringBoneSet::SetBones);
}

void SpringBoneSet::SetDynamicRatio(float ratio) { dynamicRatio_ = Unit(ratio); }
void SpringBoneSet::SetStiffnessForce(float stiffness) { stiffnessForce_ = Unit(stiffness); }
void SpringBoneSet::SetDragForce(float drag) { dragForce_ = Unit(drag); }

void SpringBoneSet::SetBones(std::vector<Ref<GameObject>> objects) {
  bones_.clear();
  for (auto& object : objects) bones_.push_back(SpringBone{std::move(object), {}, {}, {}});
}

// The reference points into the vector, so adding another bone or calling SetBones may invalidate
// it.
SpringBone& SpringBoneSet::AddBone(GameObject* object) {
  bones_.push_back(SpringBone{Ref<GameObject>(object), {}, {}, {}});
  return bones_.back();
}

void SpringBoneSet::SetExternalForce(Vector3 force) {
  for (SpringBone& bone : bones_) bone.externalForce = force;
}

Vector3 SpringBoneSet::SwayOf(const GameObject& object) const {
  for (const SpringBone& bone : bones_) {
    if (bone.object.Get() == &object) return bone.sway;
  }
  return Vector3::Zero();
}

void SpringBoneSet::LateUpdate() {
  for (SpringBone& bone : bones_) {
    // A force that is not a number would stick in the sway for good.
    const Vector3 force = Finite(bone.externalForce) ? bone.externalForce : Vector3::Zero();
    const Vector3 pull = force - bone.sway * stiffnessForce_;
    // The new velocity is used for the sway in the same frame. With the default settings and a
    // force of 1, the first frame gives velocity 1 and sway 1; the second gives pull 0.9, velocity
    // 1.7 and sway 2.7.
    bone.velocity = bone.velocity * (1.0f - dragForce_) + pull * dynamicRatio_;
    bone.sway = bone.sway + bone.velocity;
  }
}

}  // namespace engine
