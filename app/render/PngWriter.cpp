/*
 * Turns an RGBA image into PNG bytes in memory, then passes the finished bytes to the atomic file
 * writer. Encoding comes first, so an image that fails to encode leaves the file at the path
 * untouched.
 */
#include "app/render/PngWriter.h"

#include "engine/io/AtomicFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace app {
namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

engine::Result<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image) {
  // The encoder reads height rows of width * 4 bytes with no bounds check, so the buffer must
  // match: 2 x 3 pixels need exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return engine::Fail("the image to save has no pixels");
  }
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(Append, &png, image.width, image.height, 4, image.pixels.data(),
                              image.width * 4)) {
    return engine::Fail("the image could not be encoded as PNG");
  }
  return png;
}

engine::Status WritePng(const std::filesystem::path& path, const RgbaImage& image) {
  auto png = EncodePng(image);
  if (!png) return engine::Fail(path.string() + ": " + png.ErrorMessage());
  return engine::WriteFileAtomically(path, *png);
}

}  // namespace app
