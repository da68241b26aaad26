#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

class Transform;

// One hit of a ray or sphere cast.
struct RaycastHit {
  Vector3 point;              // on the collider's surface
  Vector3 normal;             // surface normal at the point, unit length
  float distance = 0.0f;      // travelled along the cast's direction
  Ref<BoxCollider> collider;  // empty once the collider is destroyed

  GameObject* gameObject() const { return collider ? &collider->GetGameObject() : nullptr; }
  Transform* transform() const { return collider ? &collider->GetTransform() : nullptr; }
};

}  // namespace engine
