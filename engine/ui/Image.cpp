/*
 * Gives the fraction of an image to fill and binds its fields to the names used in scene data.
 */
#include "engine/ui/Image.h"

#include "engine/math/MathF.h"

namespace engine {

float Image::EffectiveFill() const {
  // Clamped on reading, not on writing: a fillAmount of 1.3 gives 1 here and stays 1.3 in the
  // field.
  return type == Type::Filled ? MathF::Clamp01(fillAmount) : 1.0f;
}

void Image::Describe(ComponentType<Image>& image) {
  DescribeGraphic(image);
  image.Field("sprite", &Image::sprite)
      .Field("type", &Image::type, {{"Simple", Type::Simple}, {"Filled", Type::Filled}})
      .Field("fillMethod", &Image::fillMethod,
             {{"Horizontal", FillMethod::Horizontal},
              {"Vertical", FillMethod::Vertical},
              {"Radial360", FillMethod::Radial360}})
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
