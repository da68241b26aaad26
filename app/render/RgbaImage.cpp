#include "app/render/RgbaImage.h"

namespace app {

RgbaImage Downsample(const RgbaImage& image, int factor) {
  if (factor <= 1) return image;
  RgbaImage out;
  out.width = image.width / factor;
  out.height = image.height / factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const int samples = factor * factor;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < factor; ++sy) {
        for (int sx = 0; sx < factor; ++sx) {
          const std::uint8_t* p = image.At(x * factor + sx, y * factor + sy);
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      std::uint8_t* q = out.pixels.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
      for (int c = 0; c < 4; ++c)
        q[c] = static_cast<std::uint8_t>((sum[c] + samples / 2) / samples);
    }
  }
  return out;
}

}  // namespace app
