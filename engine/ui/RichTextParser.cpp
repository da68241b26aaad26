/*
 * Splits a text into characters that each carry their own size, colour, bold and italic.
 * ParseRichText scans from left to right and hands what stands between '<' and '>' to ApplyTag,
 * which updates the running StyleState or refuses the tag. A refused tag leaves the state
 * untouched, so its characters can be put out literally in the style already in force.
 */
#include "engine/ui/RichTextParser.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/FloatParse.h"

namespace engine {
namespace {

struct NamedColor {
  std::u32string_view name;
  std::uint32_t rgb;
};

// Names must be lower case, since ParseColor lowers the value before comparing; rgb holds red in
// the high byte, then green, then blue.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {U"aqua", 0x00FFFF},    {U"black", 0x000000},     {U"blue", 0x0000FF},
    {U"brown", 0xA52A2A},   {U"cyan", 0x00FFFF},      {U"darkblue", 0x0000A0},
    {U"fuchsia", 0xFF00FF}, {U"gray", 0x808080},      {U"green", 0x008000},
    {U"grey", 0x808080},    {U"lightblue", 0xADD8E6}, {U"lime", 0x00FF00},
    {U"magenta", 0xFF00FF}, {U"maroon", 0x800000},    {U"navy", 0x000080},
    {U"olive", 0x808000},   {U"orange", 0xFFA500},    {U"purple", 0x800080},
    {U"red", 0xFF0000},     {U"silver", 0xC0C0C0},    {U"teal", 0x008080},
    {U"white", 0xFFFFFF},   {U"yellow", 0xFFFF00},
}};

// Changes ASCII letters alone; other characters pass through as they are.
std::u32string Lower(std::u32string_view s) {
  std::u32string out(s);
  for (char32_t& c : out) {
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  }
  return out;
}

std::u32string_view Unquote(std::u32string_view v) {
  // Strips a matching pair only; a lone or mismatched quote stays, and the value then fails to
  // parse.
  if (v.size() >= 2 && (v.front() == U'"' || v.front() == U'\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

std::optional<Color> ParseColor(std::u32string_view value) {
  if (!value.empty() && value.front() == U'#') {
    const std::u32string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts opaque, for six digits fill just the first three channels: #FF8000 gives 255,
    // 128, 0, 255.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
      const int hi = HexDigit(hex[2 * k]);
      const int lo = HexDigit(hex[2 * k + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channels[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color::FromRgba8(channels[0], channels[1], channels[2], channels[3]);
  }
  const std::u32string name = Lower(value);
  for (const NamedColor& named : kNamedColors) {
    if (named.name == name) {
      return Color::FromRgba8(static_cast<std::uint8_t>(named.rgb >> 16),
                              static_cast<std::uint8_t>((named.rgb >> 8) & 0xFF),
                              static_cast<std::uint8_t>(named.rgb & 0xFF));
    }
  }
  return std::nullopt;
}

// A positive decimal number, nothing else.
std::optional<float> ParseSize(std::u32string_view value) {
  if (value.empty() || value.size() > 32) return std::nullopt;
  std::string ascii;
  for (char32_t c : value) {
    // Keeps signs, exponents and spaces from reaching the number parser, and makes the narrowing
    // to char lossless.
    if (!((c >= U'0' && c <= U'9') || c == U'.')) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  const std::optional<float> size = ParseDecimalFloat(ascii);
  // Written as a negated comparison so that NaN would be refused along with zero.
  if (!size || !(*size > 0.0f)) return std::nullopt;
  return size;
}

// The open tags at the current character. Bold and italic are counts, so after two <b> and one
// </b> the text is still bold; sizes and colours are stacks, so closing one brings back the one
// around it.
struct StyleState {
  int bold = 0;
  int italic = 0;
  std::vector<float> sizes;
  std::vector<Color> colors;
};

// Applies the tag between '<' and '>'; false when it is not a tag we read.
bool ApplyTag(std::u32string_view tag, StyleState& state) {
  // Closing tags need not mirror the opening order, as each kind has its own count or stack:
  // <b><i></b> leaves italic on.
  if (!tag.empty() && tag.front() == U'/') {
    const std::u32string name = Lower(tag.substr(1));
    if (name == U"b" && state.bold > 0) {
      --state.bold;
    } else if (name == U"i" && state.italic > 0) {
      --state.italic;
    } else if (name == U"size" && !state.sizes.empty()) {
      state.sizes.pop_back();
    } else if (name == U"color" && !state.colors.empty()) {
      state.colors.pop_back();
    } else {
      return false;
    }
    return true;
  }
  const size_t equals = tag.find(U'=');
  const std::u32string name = Lower(tag.substr(0, equals));
  // Without '=' the name is the whole tag; a tag such as <b=1> skips this branch and is refused at
  // the end.
  if (equals == std::u32string_view::npos) {
    if (name == U"b") {
      ++state.bold;
    } else if (name == U"i") {
      ++state.italic;
    } else {
      return false;
    }
    return true;
  }
  const std::u32string_view value = Unquote(tag.substr(equals + 1));
  if (name == U"size") {
    const auto size = ParseSize(value);
    if (!size) return false;
    state.sizes.push_back(*size);
    return true;
  }
  if (name == U"color") {
    const auto color = ParseColor(value);
    if (!color) return false;
    state.colors.push_back(*color);
    return true;
  }
  return false;
}

}  // namespace

std::vector<StyledCharacter> ParseRichText(std::u32string_view text, float fontSize,
                                           bool richText) {
  std::vector<StyledCharacter> out;
  out.reserve(text.size());
  StyleState state;
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == U'<') {
      // The nearest '>' may belong to a later tag. In "a < b <b>c" the first '<' takes in " b <b",
      // which is refused; the scan then moves on by one character and still reads <b>.
      const size_t close = text.find(U'>', i + 1);
      if (close != std::u32string_view::npos &&
          ApplyTag(text.substr(i + 1, close - i - 1), state)) {
        i = close + 1;
        continue;
      }
    }
    StyledCharacter c;
    c.codePoint = text[i];
    // The innermost size replaces the outer one: after <size=20><size=10> characters get 10, and
    // 20 again after one </size>.
    c.fontSize = state.sizes.empty() ? fontSize : state.sizes.back();
    if (!state.colors.empty()) c.color = state.colors.back();
    c.bold = state.bold > 0;
    c.italic = state.italic > 0;
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace engine
