#pragma once

#include <string>

#include "engine/scene/ComponentType.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (by name; the renderer resolves it, a plain rectangle of colour without one)
// stretched over the rectangle, tinted by the colour. Filled images show only a part:
// fillAmount (0..1) of the width or height from fillOrigin (0: left / bottom, 1: right
// / top), or of a full turn clockwise from the top.
class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool preserveAspect = false;

  // fillAmount within 0..1; 1 for simple images.
  float EffectiveFill() const;

  std::string TypeName() const override { return "Image"; }
  static void Describe(ComponentType<Image>& image);
};

}  // namespace engine
