/*
 * Derives a sprite's world size and its box around the pivot.
 */
#include "engine/sprite/Sprite.h"

namespace engine {

Vector2 Sprite::Size() const {
  // Written as a negation so that NaN also gives zero.
  if (!(pixelsPerUnit > 0.0f)) return Vector2::Zero();
  return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
}

Bounds Sprite::GetBounds() const {
  const Vector2 size = Size();
  // Size 2 by 1 with pivot (0, 0) puts the centre at (1, 0.5).
  const Vector3 center{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f};
  return Bounds::FromCenterSize(center, {size.x, size.y, 0.0f});
}

}  // namespace engine
