#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"
#include "engine/springbone/SpringBone.h"

namespace engine {

// Bones that sway like springs for soft scenery (bushes, flowers). Each frame, in the late
// step, every bone's sway is pulled back to rest by the stiffness, pushed by its external
// force and slowed by the drag; the dynamic ratio says how strongly the bones answer at all.
// Per frame, like the game's other motion; the values are kept in 0..1 so a bone always
// settles.
class SpringBoneSet : public Component {
 public:
  // Scene fields: dynamicRatio, stiffnessForce, dragForce, bones (object references).
  static void Describe(ComponentType<SpringBoneSet>& type);

  void LateUpdate() override;
  std::string TypeName() const override { return "SpringBoneSet"; }

  // 0: the bones ignore every force and come to rest; 1: they answer fully.
  float DynamicRatio() const { return dynamicRatio_; }
  void SetDynamicRatio(float ratio);
  // How hard a bone is pulled back to rest, per frame and unit of sway.
  float StiffnessForce() const { return stiffnessForce_; }
  void SetStiffnessForce(float stiffness);
  // The share of its speed a bone loses every frame.
  float DragForce() const { return dragForce_; }
  void SetDragForce(float drag);

  void SetBones(std::vector<Ref<GameObject>> objects);
  // Adds a bone at rest.
  SpringBone& AddBone(GameObject* object = nullptr);
  std::vector<SpringBone>& Bones() { return bones_; }
  const std::vector<SpringBone>& Bones() const { return bones_; }
  // The same push on every bone.
  void SetExternalForce(Vector3 force);
  // The sway of the bone standing on `object` (zero when it is not one of them).
  Vector3 SwayOf(const GameObject& object) const;

 private:
  float dynamicRatio_ = 1.0f;
  float stiffnessForce_ = 0.1f;
  float dragForce_ = 0.2f;
  std::vector<SpringBone> bones_;
};

}  // namespace engine
