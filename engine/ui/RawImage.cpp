/*
 * Registers the texture name and shown part as fields scenes can set.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Describe(ComponentType<RawImage>& type) {
  DescribeGraphic(type);
  type.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
