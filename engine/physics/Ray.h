#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A half-line: an origin and a unit direction. Camera rays and physics queries share it.
struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length; zero when built from a (near) zero direction

  Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
