#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/render/FontMetrics.h"
#include "engine/math/Vector2.h"

namespace app {

enum class TextAlign { Left, Center, Right };

struct TextLayoutOptions {
  float pixelSize = 32.0f;
  // Lines longer than this break before the character that would cross it; 0 never wraps.
  float maxWidth = 0.0f;
  TextAlign align = TextAlign::Left;
  float lineSpacing = 1.0f;  // times the font's line height
};

// One laid-out character. Positions are pixels relative to the text's top-left corner,
// y up (so lines go down into negative y).
struct LaidOutGlyph {
  char32_t codePoint = 0;
  int index = 0;  // into the decoded text (code points, counting line breaks)
  int line = 0;
  engine::Vector2 pen;  // on the line's baseline
  float advance = 0.0f;
};

struct TextLayoutResult {
  std::vector<LaidOutGlyph> glyphs;
  std::vector<float> lineWidths;
  FontVerticalMetrics metrics;
  float lineHeight = 0.0f;
  engine::Vector2 size;  // widest line (or maxWidth when wrapping) by the lines' height
};

// Lays text out in lines: "\n" starts a line, long lines wrap between any two characters
// (as Japanese allows) except before closing punctuation and small kana, which stay on
// the line they end even if they overhang a little.
TextLayoutResult LayoutText(const FontMetrics& font, std::u32string_view text,
                            const TextLayoutOptions& options);
TextLayoutResult LayoutText(const FontMetrics& font, std::string_view utf8,
                            const TextLayoutOptions& options);

}  // namespace app
