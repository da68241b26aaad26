/*
 * Vets a texture's id and image for the backends, answering with a Status.
 */
#include "app/render/DrawBackend.h"

#include <cstddef>
#include <string>

namespace app {

engine::Status DrawBackend::CheckTexture(TextureId id, const TextureImage& image) {
  if (id == kWhiteTexture) return engine::Fail("texture id 0 is the plain white texture");
  // Dimensions are tested before the cast to unsigned; a 4 by 2 image needs exactly 32 entries.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return engine::Fail("texture " + std::to_string(id) + ": the image has no valid pixels");
  }
  return engine::Done{};
}

}  // namespace app
