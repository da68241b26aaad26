#pragma once

#include <string>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

// A picture cut from a texture: the texture's asset address (empty for a plain
// rectangle in the renderer's colour, as generated scenery uses), the rectangle of
// texture pixels it shows, the pivot within that rectangle (0..1 from its bottom left)
// and how many pixels make one world unit.
struct Sprite {
  std::string texture;
  Rect rect{0.0f, 0.0f, 100.0f, 100.0f};
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;

  // World units; zero when pixelsPerUnit is not positive.
  Vector2 Size() const;
  // The picture around its pivot in the sprite's own space (flat, z extent 0).
  Bounds GetBounds() const;
};

}  // namespace engine
