/*
 * Computes a fading sine wave, damped where it goes negative.
 */
#include "engine/tween/Punch.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathF.h"

namespace engine {

float PunchShape(float t01, int vibrato, float elasticity) {
  const float t = MathF::Clamp01(t01);
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  const float swings = static_cast<float>(std::max(1, vibrato));
  float wave = std::sin(2.0f * MathF::Pi * swings * t);
  // With vibrato 2 and elasticity 0.5, t = 0.375 gives -1, then -0.5 here, then -0.3125 after the
  // fade.
  if (wave < 0.0f) wave *= MathF::Clamp01(elasticity);
  return wave * (1.0f - t);
}

}  // namespace engine
