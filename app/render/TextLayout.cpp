/*
 * Gives each character a pen position in one greedy pass that breaks lines at newlines and at the
 * width limit. Alignment waits for a second pass, since the box width of unwrapped text is known
 * only once its lines are measured. The UTF-8 overload decodes first, so glyph indices count code
 * points, not bytes.
 */
#include "app/render/TextLayout.h"

#include <algorithm>

#include "app/render/Utf8.h"

namespace app {
namespace {

// Characters a line must not start with: they belong to the character before them.
bool IsNoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kClosers =
      U"、。，．,.!?！？）」』】〕〉》］｝)]}ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ・：；…";
  return kClosers.find(c) != std::u32string_view::npos;
}

}  // namespace

TextLayoutResult LayoutText(const FontMetrics& font, std::u32string_view text,
                            const TextLayoutOptions& options) {
  TextLayoutResult result;
  result.metrics = font.VerticalMetrics(options.pixelSize);
  result.lineHeight = result.metrics.LineHeight() * options.lineSpacing;

  int line = 0;
  float x = 0.0f;
  char32_t previous = 0;
  std::size_t lineStart = 0;  // first glyph of the current line
  // Clearing previous stops kerning from reaching across the break.
  auto endLine = [&] {
    result.lineWidths.push_back(x);
    ++line;
    x = 0.0f;
    previous = 0;
    lineStart = result.glyphs.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r') continue;
    if (c == U'\n') {
      endLine();
      continue;
    }
    const float kerning = previous != 0 ? font.Kerning(previous, c, options.pixelSize) : 0.0f;
    const float advance = font.Advance(c, options.pixelSize);
    const bool lineHasGlyphs = result.glyphs.size() > lineStart;
    // A line without glyphs takes its first character however wide, so a very narrow limit adds no
    // blank lines. With maxWidth 100, x 90 and advance 20 make 110, which breaks unless c is a
    // closer.
    if (options.maxWidth > 0.0f && lineHasGlyphs && x + kerning + advance > options.maxWidth &&
        !IsNoBreakBefore(c)) {
      endLine();
    }
    // Tests previous again because endLine may just have cleared it.
    x += previous != 0 ? kerning : 0.0f;
    LaidOutGlyph glyph;
    glyph.codePoint = c;
    glyph.index = static_cast<int>(i);
    glyph.line = line;
    glyph.pen = {x, -result.metrics.ascent - result.lineHeight * static_cast<float>(line)};
    glyph.advance = advance;
    result.glyphs.push_back(glyph);
    x += advance;
    previous = c;
  }
  // The last line has no break to close it; empty text thus yields one line of width 0.
  result.lineWidths.push_back(x);

  float width = 0.0f;
  for (float w : result.lineWidths) width = std::max(width, w);
  const float boxWidth = options.maxWidth > 0.0f ? options.maxWidth : width;
  if (options.align != TextAlign::Left) {
    for (LaidOutGlyph& g : result.glyphs) {
      // Negative for an overhanging line: width 110 in a box of 100 gives -10, so right alignment
      // still ends it at the edge.
      const float spare = boxWidth - result.lineWidths[static_cast<std::size_t>(g.line)];
      g.pen.x += options.align == TextAlign::Center ? spare * 0.5f : spare;
    }
  }
  const auto lines = static_cast<float>(result.lineWidths.size());
  result.size = {boxWidth,
                 result.metrics.ascent - result.metrics.descent + result.lineHeight * (lines - 1)};
  return result;
}

TextLayoutResult LayoutText(const FontMetrics& font, std::string_view utf8,
                            const TextLayoutOptions& options) {
  const std::u32string text = DecodeUtf8(utf8);
  return LayoutText(font, std::u32string_view(text), options);
}

}  // namespace app
