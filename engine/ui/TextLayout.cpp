/*
 * Turns styled characters into positioned lines and boxes. BreakLines picks index ranges, a first
 * pass measures each line and its baseline depth, and a second pass places the lines and emits one
 * entry per character. Placement has to wait for all the measurements, because vertical alignment
 * depends on the height of the lines shown. The breaker and both passes add up the same advances
 * and kerning, so a change to one must be made in the others.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <utility>

#include "engine/ui/LineBreaking.h"

namespace engine {
namespace {

// Absorbs float rounding in the sums, so text that fits exactly is neither wrapped nor cut off.
constexpr float kWidthSlack = 1e-3f;

bool IsLineBreak(char32_t c) { return c == U'\n'; }
bool TakesNoRoom(char32_t c) { return c == U'\n' || c == U'\r'; }

float AdvanceOf(const FontMetrics& font, const StyledCharacter& c) {
  return TakesNoRoom(c.codePoint) ? 0.0f : font.Advance(c.codePoint, c.fontSize);
}

float KerningOf(const FontMetrics& font, const StyledCharacter& left,
                const StyledCharacter& right) {
  if (TakesNoRoom(left.codePoint) || TakesNoRoom(right.codePoint)) return 0.0f;
  // Where the sizes differ, the right character's size scales the pair.
  return font.Kerning(left.codePoint, right.codePoint, right.fontSize);
}

// [first, end) of every line.
std::vector<std::pair<int, int>> BreakLines(const std::vector<StyledCharacter>& chars,
                                            const FontMetrics& font, float maxWidth) {
  using namespace line_breaking;
  std::vector<std::pair<int, int>> lines;
  const int n = static_cast<int>(chars.size());
  int start = 0;
  while (start < n) {
    int end = n;
    int wordStart = -1;  // latest word the next line may start with
    int split = -1;      // latest place to split the word at the line's start
    float x = 0.0f;
    for (int i = start; i < n; ++i) {
      const StyledCharacter& c = chars[static_cast<size_t>(i)];
      if (IsLineBreak(c.codePoint)) {
        // The break belongs to the line it ends, so a final one leaves start equal to n and no
        // empty line follows.
        end = i + 1;
        break;
      }
      const StyledCharacter* previous = i > start ? &chars[static_cast<size_t>(i - 1)] : nullptr;
      if (IsSpace(c.codePoint)) {
        split = -1;  // only the line's first word is ever split
      } else if (previous) {
        if (IsWordBreak(previous->codePoint, c.codePoint)) wordStart = i;
        if (wordStart < 0 && CanSplitWordBetween(previous->codePoint, c.codePoint)) split = i;
      }
      const float advance = AdvanceOf(font, c) + (previous ? KerningOf(font, *previous, c) : 0.0f);
      // Requiring a previous character keeps at least one in each line, so the outer loop moves on
      // even when a single character is wider than the limit. Example without kerning: at width 30
      // and 10 per character, "ab cd" reaches x = 30 after the space; c would end at 40, so the
      // line ends at wordStart 3 and keeps the space.
      if (maxWidth > 0.0f && previous && !IsSpace(c.codePoint) &&
          x + advance > maxWidth + kWidthSlack) {
        // The word moves down whole; only a word longer than a line is split.
        if (wordStart > start) {
          end = wordStart;
          break;
        }
        if (split > start) {
          end = split;
          break;
        }
        // Nowhere to break: the character hangs past the edge.
      }
      x += advance;
    }
    lines.emplace_back(start, end);
    start = end;
  }
  return lines;
}

float HorizontalFactor(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

// 0 upper, 0.5 middle, 1 lower.
float VerticalFactor(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 1.0f;
    default:
      return 0.0f;
  }
}

Color ColorOf(const StyledCharacter& c, Color textColor) {
  if (!c.color) return textColor;
  Color tagged = *c.color;
  // The opacities multiply, so fading the text fades its tagged parts too: 0.5 in the tag and 0.5
  // on the text give 0.25.
  tagged.a *= textColor.a;
  return tagged;
}

}  // namespace

TextLayout LayoutText(const std::vector<StyledCharacter>& chars, const FontMetrics& font,
                      const TextLayoutSettings& settings) {
  TextLayout layout;
  const Rect& rect = settings.rect;
  // 0 tells BreakLines not to wrap, which is also what a rectangle of zero width gives.
  const float maxWidth =
      settings.horizontalOverflow == HorizontalWrapMode::Wrap ? rect.width : 0.0f;
  const auto ranges = BreakLines(chars, font, maxWidth);

  // Line metrics, and each baseline's distance below the text's top.
  std::vector<float> baselineDepth;
  layout.lines.reserve(ranges.size());
  for (size_t k = 0; k < ranges.size(); ++k) {
    const auto [first, end] = ranges[k];
    TextLineInfo line;
    line.firstCharacterIndex = first;
    line.lastCharacterIndex = end - 1;
    line.characterCount = end - first;
    float ascender = 0.0f;
    float descender = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float width = 0.0f;
    for (int i = first; i < end; ++i) {
      const StyledCharacter& c = chars[static_cast<size_t>(i)];
      ascender = std::max(ascender, font.Ascender(c.fontSize));
      descender = std::min(descender, font.Descender(c.fontSize));
      height = std::max(height, font.LineHeight(c.fontSize));
      if (i > first) x += KerningOf(font, chars[static_cast<size_t>(i - 1)], c);
      x += AdvanceOf(font, c);
      // The pen moves over trailing spaces but the width does not, so they never shift a centred
      // or right-aligned line.
      if (!line_breaking::IsSpace(c.codePoint) && !TakesNoRoom(c.codePoint)) width = x;
    }
    line.ascender = ascender;  // relative to the baseline until placed
    line.descender = descender;
    line.lineHeight = height * settings.lineSpacing;
    line.width = width;
    // Line spacing does not move the first baseline. With ascenders of 10 and line heights of 20,
    // the depths are 10, 30 and 50.
    baselineDepth.push_back(k == 0 ? ascender : baselineDepth.back() + line.lineHeight);
    layout.lines.push_back(line);
  }

  // The descender is at most 0 here, so subtracting it goes further down: depth 30 with descender
  // -2 gives a bottom at 32.
  auto bottomDepth = [&](size_t k) { return baselineDepth[k] - layout.lines[k].descender; };
  size_t shown = layout.lines.size();
  if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
    shown = 0;
    // Stops at the first line that does not fit, so the shown lines are an unbroken run from the
    // top. Bottoms at 12, 32 and 52 in a height of 40 show two lines.
    while (shown < layout.lines.size() && bottomDepth(shown) <= rect.height + kWidthSlack) {
      ++shown;
    }
  }
  const float shownHeight = shown > 0 ? bottomDepth(shown - 1) : 0.0f;
  // The reported size counts the cut-off lines too, while the alignment below uses only the shown
  // ones.
  const float fullHeight = layout.lines.empty() ? 0.0f : bottomDepth(layout.lines.size() - 1);
  const float v = VerticalFactor(settings.alignment);
  // With y up, the free height above the text is taken off the top edge. For yMax 100, height 100
  // and 40 shown, upper starts at 100, middle at 70 and lower at 40. Text taller than the
  // rectangle makes the difference negative, so middle spills over both edges.
  const float top = rect.yMax() - (rect.height - shownHeight) * v;
  const float h = HorizontalFactor(settings.alignment);

  float widest = 0.0f;
  layout.characters.reserve(chars.size());
  for (size_t k = 0; k < layout.lines.size(); ++k) {
    TextLineInfo& line = layout.lines[k];
    line.baseline = top - baselineDepth[k];
    line.ascender += line.baseline;
    line.descender += line.baseline;
    line.x = rect.xMin() + (rect.width - line.width) * h;
    line.truncated = k >= shown;
    widest = std::max(widest, line.width);
    float x = line.x;
    for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i) {
      const StyledCharacter& c = chars[static_cast<size_t>(i)];
      if (i > line.firstCharacterIndex) x += KerningOf(font, chars[static_cast<size_t>(i - 1)], c);
      TextCharacterInfo info;
      info.character = c.codePoint;
      info.index = i;
      info.lineNumber = static_cast<int>(k);
      info.fontSize = c.fontSize;
      info.color = ColorOf(c, settings.color);
      info.bold = c.bold;
      info.italic = c.italic;
      info.advance = AdvanceOf(font, c);
      info.baseline = line.baseline;
      info.origin = {x, line.baseline};
      const float bottom = line.baseline + font.Descender(c.fontSize);
      const float topY = line.baseline + font.Ascender(c.fontSize);
      info.bottomLeft = {x, bottom};
      info.topLeft = {x, topY};
      info.topRight = {x + info.advance, topY};
      info.bottomRight = {x + info.advance, bottom};
      // The limit is compared with the index in the whole text, so spaces and line breaks use it
      // up as well. Hidden characters are still placed, so raising the limit moves nothing.
      info.isVisible = i < settings.maxVisibleCharacters && !line.truncated &&
                       !line_breaking::IsBlank(c.codePoint);
      layout.characters.push_back(info);
      x += info.advance;
    }
  }
  layout.size = {widest, fullHeight};
  return layout;
}

}  // namespace engine
