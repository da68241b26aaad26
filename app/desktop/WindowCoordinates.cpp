/*
 * Converts mouse and touch positions into drawable pixels with y counted upwards from the bottom
 * edge.
 */
#include "app/desktop/WindowCoordinates.h"

#include "engine/math/MathF.h"

namespace app {

engine::Vector2 MouseToScreen(int x, int y, engine::Vector2Int windowSize,
                              engine::Vector2Int drawableSize) {
  const float sx = windowSize.x > 0 ? static_cast<float>(drawableSize.x) / windowSize.x : 1.0f;
  const float sy = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / windowSize.y : 1.0f;
  // The half aims at the pixel's middle: with a 1280x720 window and a 2560x1440 drawable, (0, 0)
  // becomes (1, 1439).
  const float px = (static_cast<float>(x) + 0.5f) * sx;
  const float py = (static_cast<float>(y) + 0.5f) * sy;
  return {px, static_cast<float>(drawableSize.y) - py};
}

engine::Vector2 TouchToScreen(float x, float y, engine::Vector2Int drawableSize) {
  const float w = static_cast<float>(drawableSize.x);
  const float h = static_cast<float>(drawableSize.y);
  return {engine::MathF::Clamp01(x) * w, (1.0f - engine::MathF::Clamp01(y)) * h};
}

}  // namespace app
