#pragma once

#include <optional>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Where a ray or a swept sphere first touches a box.
struct BoxContact {
  float distance = 0.0f;  // along the (unit) direction
  Vector3 point;          // on the box surface (a sweep that starts overlapping: its origin)
  Vector3 normal;         // unit, pointing out of the box towards the caster
};

// A box in world space: centre, rotation and half extents along its rotated axes. The
// queries work in the box's own frame, where it is axis aligned; rotation keeps
// lengths, so distances come back unchanged.
struct OrientedBox {
  Vector3 center;
  Quaternion rotation;
  Vector3 halfExtents;

  Vector3 ToLocalPoint(Vector3 p) const { return Quaternion::Inverse(rotation) * (p - center); }
  Vector3 ToLocalDirection(Vector3 d) const { return Quaternion::Inverse(rotation) * d; }
  Vector3 ToWorldPoint(Vector3 p) const { return center + rotation * p; }
  Vector3 ToWorldDirection(Vector3 d) const { return rotation * d; }

  // Radius of the sphere around the centre that holds the whole box.
  float BoundingRadius() const { return halfExtents.Magnitude(); }
  // World-axis box around this one.
  Bounds WorldBounds() const;

  // Surfaces count as inside.
  bool Contains(Vector3 p) const;
  Vector3 ClosestPoint(Vector3 p) const;
  float SqrDistance(Vector3 p) const;

  // First entry of the ray within maxDistance. A ray that starts inside the box does not
  // hit it (it would only meet the box on the way out); one that starts on the surface
  // and points inwards hits at distance 0. direction must be unit length.
  std::optional<BoxContact> IntersectRay(Vector3 origin, Vector3 direction,
                                         float maxDistance) const;

  // First contact of a sphere of the given radius swept from origin along the unit
  // direction within maxDistance: the ray against the box rounded by the radius (faces
  // pushed out, edges as cylinders, corners as spheres). A sphere that already touches
  // the box at the start reports distance 0, the point origin and the normal -direction.
  std::optional<BoxContact> SweepSphere(Vector3 origin, float radius, Vector3 direction,
                                        float maxDistance) const;

  // Sphere touching or inside the box.
  bool OverlapsSphere(Vector3 sphereCenter, float radius) const;

  // Separating axis test over the 15 candidate axes; touching boxes overlap.
  bool Overlaps(const OrientedBox& other) const;
};

}  // namespace engine
