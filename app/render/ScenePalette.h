#pragma once

#include <cstdint>

#include "engine/math/Color.h"

namespace app {

constexpr engine::Color Rgb(int r, int g, int b, int a = 255) {
  return engine::Color::FromRgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a));
}

// The colours every drawer shares: soft, bright, a picture book's.
namespace palette {

inline constexpr engine::Color kSkyTop = Rgb(150, 206, 250);
inline constexpr engine::Color kHorizon = Rgb(236, 246, 255);
inline constexpr engine::Color kGround = Rgb(166, 218, 136);
inline constexpr engine::Color kShadow = Rgb(40, 70, 40, 60);

}  // namespace palette
}  // namespace app
