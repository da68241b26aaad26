#pragma once

namespace engine {

// Smooth gradient noise on the plane. The same point gives the same value on every run and
// every platform; the pattern repeats every 256 units along each axis.
class PerlinNoise {
 public:
  static constexpr int kPeriod = 256;

  // In [0, 1], 0.5 at every point with whole-number coordinates; changes smoothly with the
  // point (no jumps). A point that is not a finite number gives 0.5.
  static float Noise(float x, float y);
};

}  // namespace engine
