#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/Sprite.h"

namespace engine {

template <class T>
class ComponentType;

// Draws a sprite flat in its object's x-y plane, tinted by the colour. Among sprites,
// a higher sorting order draws later (on top). Flips mirror the picture about its pivot.
// The material carries the shader's parameters; each renderer has its own.
class SpriteRenderer : public Component {
 public:
  // Scene files: "sprite" (null or {"texture": address or null, "rect": [x, y, width,
  // height] in texture pixels, "pivot": [x, y], "pixelsPerUnit": n}), "color",
  // "sortingOrder", "flipX", "flipY", "material" ({"shader": name, "floats": {name: n}}).
  static void Describe(ComponentType<SpriteRenderer>& type);

  std::optional<Sprite> sprite;
  Color color = Color::White();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  Material material;

  bool HasSprite() const { return sprite.has_value(); }

  // The sprite's box in the object's own space, flips applied; an empty box at the
  // origin without a sprite.
  Bounds LocalBounds() const;
  // The world-space box around the transformed local box.
  Bounds WorldBounds() const;

  std::string TypeName() const override { return "SpriteRenderer"; }
};

}  // namespace engine
