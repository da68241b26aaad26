/*
 * Shrinks an RGBA picture by averaging square blocks of pixels, each channel on its own. The
 * overload for a whole image hands its tightly packed rows to the raw-pixel one, which does the
 * work.
 */
#include "app/render/RgbaImage.h"

#include <cstring>

namespace app {

RgbaImage Downsample(const std::uint8_t* pixels, int width, int height, int pitch, int factor) {
  if (factor < 1) factor = 1;
  RgbaImage out;
  out.width = width / factor;
  out.height = height / factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * pitch; };
  if (factor == 1) {
    // Rows are copied one at a time because pitch may exceed width * 4, while the result has no
    // padding.
    for (int y = 0; y < out.height; ++y) {
      std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * out.width * 4, row(y),
                  static_cast<std::size_t>(out.width) * 4);
    }
    return out;
  }
  const int samples = factor * factor;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < factor; ++sy) {
        const std::uint8_t* p = row(y * factor + sy) + static_cast<std::size_t>(x) * factor * 4;
        for (int sx = 0; sx < factor; ++sx, p += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      std::uint8_t* q = out.pixels.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
      // Adding half the sample count rounds to nearest: with factor 2, a sum of 10 gives (10 + 2)
      // / 4 = 3.
      for (int c = 0; c < 4; ++c)
        q[c] = static_cast<std::uint8_t>((sum[c] + samples / 2) / samples);
    }
  }
  return out;
}

RgbaImage Downsample(const RgbaImage& image, int factor) {
  if (factor <= 1) return image;
  return Downsample(image.pixels.data(), image.width, image.height, image.width * 4, factor);
}

}  // namespace app
