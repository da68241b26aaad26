#pragma once

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace app {

// A polygon corner in clip space with what is interpolated along a cut edge.
struct ClipVertex {
  engine::Vector4 clip;
  engine::Color color;
  engine::Vector2 uv;
  float viewDepth = 0.0f;  // distance in front of the camera (for fog)
};

// Clips convex polygons in homogeneous clip space (the projection conventions of
// engine::Matrix4x4: near plane at z = -w, far plane at z = +w). Everything behind the
// near plane is cut away, so no vertex reaches the perspective divide with w <= 0. The
// sides are clipped against a guard band a few screens wide rather than the screen
// edge: the backend clips exactly, the band only keeps coordinates small.
class PolygonClipper {
 public:
  explicit PolygonClipper(float guardBand = 4.0f) : guardBand_(guardBand) {}

  // The part of the polygon inside, in the same winding; empty when nothing is left
  // (fewer than three corners).
  const std::vector<ClipVertex>& Clip(std::span<const ClipVertex> polygon);

 private:
  std::vector<ClipVertex> a_;
  std::vector<ClipVertex> b_;
  float guardBand_;
};

}  // namespace app
