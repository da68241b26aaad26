#pragma once

#include <limits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/RichTextParser.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// One character after layout, in the text's local space (its rectangle's space, y up).
// The box runs from the pen along the advance, and from the font's descender to its
// ascender at the character's size.
struct TextCharacterInfo {
  char32_t character = 0;
  int index = 0;  // in the text without tags, in code points (line breaks count)
  int lineNumber = 0;
  float fontSize = 0.0f;
  Color color;  // the text's colour, or its colour tag's (with the text's opacity applied)
  bool bold = false;
  bool italic = false;
  Vector2 origin;  // the pen on the baseline
  float advance = 0.0f;
  float baseline = 0.0f;
  Vector2 bottomLeft;
  Vector2 topLeft;
  Vector2 topRight;
  Vector2 bottomRight;
  // Drawn: within the visible character count, not blank, on a line that is not cut off.
  bool isVisible = false;
};

struct TextLineInfo {
  int firstCharacterIndex = 0;
  int lastCharacterIndex = 0;
  int characterCount = 0;
  float ascender = 0.0f;   // y of the line's top: baseline + its tallest ascender
  float descender = 0.0f;  // y of its bottom: baseline + its deepest descender
  float baseline = 0.0f;
  float lineHeight = 0.0f;  // its largest line height times the line spacing
  float x = 0.0f;           // left end after alignment
  float width = 0.0f;       // without trailing spaces and line breaks
  bool truncated = false;   // below the rectangle with VerticalWrapMode::Truncate
};

struct TextLayoutSettings {
  Rect rect;  // the text's rectangle in its local space
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1.0f;
  Color color = Color::White();
  int maxVisibleCharacters = std::numeric_limits<int>::max();
};

struct TextLayout {
  std::vector<TextCharacterInfo> characters;  // one per character, line breaks included
  std::vector<TextLineInfo> lines;
  Vector2 size;  // the widest line by the height of all lines
};

// Lays characters out in lines inside settings.rect. "\n" ends a line (a final one starts
// none). With Wrap, a line that would pass the rectangle's width wraps before its last
// word (words are divided by spaces, the ideographic space too; see line_breaking), which
// moves down whole. Only a word longer than a line is split, where it overflows, and a
// character that may not start a line pulls the one before it down too (or, with nothing
// before it to pull, hangs past the edge). Spaces at a line's end hang past the edge.
// A rectangle without width never wraps. Line k's baseline lies line k's height
// below line k - 1's; the first line's top is the text's top.
TextLayout LayoutText(const std::vector<StyledCharacter>& characters, const FontMetrics& font,
                      const TextLayoutSettings& settings);

}  // namespace engine
