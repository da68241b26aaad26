#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box by centre and half-size. Surfaces count as inside.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  static constexpr Bounds FromCenterSize(Vector3 center, Vector3 size) {
    return {center, size * 0.5f};
  }
  static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }

  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr void Encapsulate(Vector3 p) {
    SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
  }
  constexpr void Encapsulate(const Bounds& b) {
    SetMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
  }
  constexpr void Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }
  // Touching boxes intersect.
  constexpr bool Intersects(const Bounds& b) const {
    Vector3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z &&
           hi.z >= blo.z;
  }
  // Ray from origin along direction (need not be unit length). On a hit, distance is the
  // world distance to the first point in the box: 0 when origin is already inside.
  bool IntersectRay(Vector3 origin, Vector3 direction, float& distance) const;
  // Closest point of the box to p (p itself when inside).
  constexpr Vector3 ClosestPoint(Vector3 p) const {
    return Vector3::Max(Min(), Vector3::Min(p, Max()));
  }
  constexpr float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
