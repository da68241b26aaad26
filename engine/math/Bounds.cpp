#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Bounds::IntersectRay(Vector3 origin, Vector3 direction, float& distance) const {
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero()) return false;
  Vector3 lo = Min(), hi = Max();
  float tNear = 0.0f;
  float tFar = MathF::Infinity;
  // Slab test; axes the ray runs parallel to are handled without dividing by zero.
  for (int axis = 0; axis < 3; ++axis) {
    float o = origin[axis], d = dir[axis];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - o) / d;
    float t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  distance = tNear;
  return true;
}

}  // namespace engine
