/*
 * Turns a hex colour string into a Color, checking length and prefix before reading digit pairs
 * into bytes.
 */
#include "engine/math/HexColor.h"

#include <cstdint>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::uint8_t channel[4] = {0, 0, 0, 255};
  // Seven characters give three passes, leaving alpha at 255; nine give four. The pair "1F"
  // becomes 1 * 16 + 15 = 31.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]);
    const int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color::FromRgba8(channel[0], channel[1], channel[2], channel[3]);
}

}  // namespace engine
