#include "engine/tween/TextReveal.h"

#include <cmath>

#include "engine/math/MathF.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence starting at text[i]; broken bytes count alone.
size_t CodePointLength(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
  }
  if (i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) return 1;
  }
  return length;
}

// Length of a rich-text tag starting at text[i], or 0 when none starts there.
size_t TagLength(std::string_view text, size_t i, bool richText) {
  if (!richText || text[i] != '<') return 0;
  const size_t close = text.find('>', i + 1);
  return close == std::string_view::npos ? 0 : close - i + 1;
}

// Byte offset just after the first `count` visible characters; with takeTags, the tags
// that follow them are taken too.
size_t SkipVisible(std::string_view text, int count, bool richText, bool takeTags) {
  size_t i = 0;
  int seen = 0;
  while (i < text.size()) {
    if (size_t tag = TagLength(text, i, richText)) {
      if (seen == count && !takeTags) break;
      i += tag;
      continue;
    }
    if (seen == count) break;
    i += CodePointLength(text, i);
    ++seen;
  }
  return i;
}

}  // namespace

int VisibleLength(std::string_view text, bool richText) {
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (size_t tag = TagLength(text, i, richText)) {
      i += tag;
      continue;
    }
    i += CodePointLength(text, i);
    ++count;
  }
  return count;
}

std::string RevealText(std::string_view from, std::string_view to, float progress, bool richText) {
  const int total = VisibleLength(to, richText);
  const float p = MathF::Clamp01(progress);
  const int shown = p >= 1.0f ? total : static_cast<int>(std::floor(p * static_cast<float>(total)));
  std::string out(to.substr(0, SkipVisible(to, shown, richText, true)));
  if (shown < total) out += from.substr(SkipVisible(from, shown, richText, false));
  return out;
}

}  // namespace engine
