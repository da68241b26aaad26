#pragma once

#include <cstdint>
#include <vector>

namespace app {

// An RGBA image (8 bits per channel, rows top to bottom) that a backend mirrors into a
// texture. version changes whenever the pixels or the size change, so a backend uploads
// only what is new.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 0;
};

}  // namespace app
