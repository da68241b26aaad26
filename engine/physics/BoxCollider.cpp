/*
 * Registers a box with the world's physics when it wakes and works out its world-space form from
 * the transform on each call, so a moved object needs no update here.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

void BoxCollider::Awake() { GetWorld().Service<Physics>().Register(*this); }

OrientedBox BoxCollider::WorldBox() const {
  const Transform& t = GetTransform();
  const Vector3 scale = t.LossyScale();
  // A mirrored object has a negative scale; fabs keeps the half extents usable as sizes.
  const Vector3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                     std::fabs(size.z * scale.z) * 0.5f};
  return OrientedBox{t.TransformPoint(center), t.Rotation(), half};
}

Vector3 BoxCollider::WorldCenter() const { return GetTransform().TransformPoint(center); }

bool BoxCollider::IsQueryable() const { return !IsDead() && IsActiveAndEnabled(); }

}  // namespace engine
