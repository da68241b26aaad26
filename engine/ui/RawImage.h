#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture (by name; the renderer resolves it) drawn over the rectangle; uvRect is the
// part of the texture shown, in texture coordinates (0..1, origin bottom left).
class RawImage final : public Graphic {
 public:
  std::string texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  std::string TypeName() const override { return "RawImage"; }
  static void Describe(ComponentType<RawImage>& type);
};

}  // namespace engine
