#pragma once

#include <cstdint>
#include <vector>

namespace app {

// A picture in memory: 8-bit RGBA, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

// Averages factor x factor blocks: the supersampled frame becomes a smooth one. The size
// is divided (rounding down); factor 1 returns a copy.
RgbaImage Downsample(const RgbaImage& image, int factor);
// The same from rows `pitch` bytes apart (a surface's pixels), without copying them first.
RgbaImage Downsample(const std::uint8_t* pixels, int width, int height, int pitch, int factor);

}  // namespace app
