/*
 * Picks a colour from a name alone: the first word is looked up in a table of colour words, and a
 * miss falls back to a hash into a fixed palette.
 */
#include "app/render/NameColor.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace app {
namespace {

constexpr engine::Color Rgb(int r, int g, int b) {
  return engine::Color::FromRgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(b));
}

constexpr std::array<std::pair<std::string_view, engine::Color>, 12> kColorWords{{
    {"red", Rgb(244, 112, 108)},
    {"blue", Rgb(102, 164, 240)},
    {"yellow", Rgb(255, 214, 92)},
    {"green", Rgb(120, 204, 120)},
    {"orange", Rgb(255, 164, 84)},
    {"pink", Rgb(248, 156, 196)},
    {"purple", Rgb(176, 140, 228)},
    {"brown", Rgb(190, 140, 104)},
    {"black", Rgb(92, 92, 108)},
    {"white", Rgb(246, 246, 240)},
    {"gray", Rgb(176, 180, 188)},
    {"grey", Rgb(176, 180, 188)},
}};

constexpr std::array<engine::Color, 8> kPalette{
    Rgb(244, 112, 108), Rgb(102, 164, 240), Rgb(255, 214, 92),  Rgb(120, 204, 120),
    Rgb(255, 164, 84),  Rgb(248, 156, 196), Rgb(176, 140, 228), Rgb(96, 204, 196),
};

// FNV-1a over the bytes; the unsigned product wraps at 32 bits by design, so a name hashes alike
// in each run.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

engine::Color ColorForName(std::string_view name) {
  std::string word;
  for (char c : name) {
    // Only a whole first word counts: "Red-Car" gives "red", while "Redwood" stays "redwood" and
    // misses the table.
    if (c == '_' || c == ' ' || c == '-') break;
    word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const auto& [colorWord, color] : kColorWords) {
    if (word == colorWord) return color;
  }
  // The full name is hashed with its case kept, so "Cart_1" and "cart_1" may differ in colour.
  return kPalette[Fnv1a(name) % kPalette.size()];
}

}  // namespace app
