#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/OrientedBox.h"

namespace engine {

// A box for the physics queries and trigger notifications. The box is given in its
// object's local frame and follows the transform (position, rotation, lossy scale), so in
// the world it is an oriented box. Queries only see enabled colliders on objects that are
// active in the hierarchy.
class BoxCollider : public Component {
 public:
  Vector3 center = Vector3::Zero();  // local
  Vector3 size = Vector3::One();     // local, full edge lengths
  bool isTrigger = false;

  // Joins the object's world physics.
  void Awake() override;

  OrientedBox WorldBox() const;
  Vector3 WorldCenter() const;
  // World-axis box around the collider.
  Bounds WorldBounds() const { return WorldBox().WorldBounds(); }
  // Enabled, on an active object, and not torn down.
  bool IsQueryable() const;

  std::string TypeName() const override { return "BoxCollider"; }
};

}  // namespace engine
