#pragma once

#include <cstdint>

namespace engine {

// 8 bits per channel, as stored in images and vertex colours.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
