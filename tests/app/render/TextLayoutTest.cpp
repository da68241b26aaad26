/*
 * Checks the arithmetic of LayoutText with a fake font whose metrics are simple fractions of the
 * pixel size, so that each expected position can be worked out by hand. Pens start at the top left
 * of the box and y falls line by line, which makes the baselines negative. The tests set a size,
 * and where needed a width or an alignment, then read pens, line numbers and sizes from the
 * result.
 */
#include "app/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// A font with round numbers: ASCII half an em wide, everything else a full em, "AV"
// kerned by a tenth of an em; ascent 0.8, descent -0.2, gap 0.1 em.
class FakeFont final : public FontMetrics {
 public:
  FontVerticalMetrics VerticalMetrics(float size) const override {
    return {0.8f * size, -0.2f * size, 0.1f * size};
  }
  bool HasGlyph(char32_t c) const override { return c != U'\uFFFF'; }
  float Advance(char32_t c, float size) const override { return c < 128 ? size * 0.5f : size; }
  // The order of the pair matters: A before V is tightened, V before A is not.
  float Kerning(char32_t a, char32_t b, float size) const override {
    return a == U'A' && b == U'V' ? -0.1f * size : 0.0f;
  }
  engine::Rect InkBounds(char32_t, float size) const override { return {0, 0, size, size}; }
};

TextLayoutOptions Size(float pixelSize) {
  TextLayoutOptions options;
  options.pixelSize = pixelSize;
  return options;
}

TEST(TextLayoutTest, AdvancesAddUpWithKerning) {
  FakeFont font;
  const TextLayoutResult layout = LayoutText(font, "AVき", Size(20.0f));
  ASSERT_EQ(layout.glyphs.size(), 3u);
  EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, 0.0f);
  EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 10.0f - 2.0f);  // A's advance, kerned
  // V starts at 8 and advances 10, so き starts at 18; its 20 brings the line to 38. The kerning
  // therefore shortens the measured width too.
  EXPECT_FLOAT_EQ(layout.glyphs[2].pen.x, 18.0f);
  EXPECT_FLOAT_EQ(layout.lineWidths[0], 38.0f);
  EXPECT_FLOAT_EQ(layout.size.x, 38.0f);
  // The first baseline sits one ascent below the top.
  EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, -16.0f);
}

TEST(TextLayoutTest, LineBreaksMoveDownOneLineHeightAndCountAsCharacters) {
  FakeFont font;
  const TextLayoutResult layout = LayoutText(font, "汽\n車", Size(10.0f));
  ASSERT_EQ(layout.glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lineHeight, 11.0f);
  EXPECT_EQ(layout.glyphs[1].line, 1);
  EXPECT_EQ(layout.glyphs[1].index, 2);  // the line break is character 1
  EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 0.0f);
  // Line height is 8 + 2 + 1 = 11, and the first baseline lies at -8.
  EXPECT_FLOAT_EQ(layout.glyphs[1].pen.y, -8.0f - 11.0f);
  // The gap counts only between lines: the first line is 8 + 2 = 10 high and the second adds a
  // full 11.
  EXPECT_FLOAT_EQ(layout.size.y, 10.0f + 11.0f);
}

TEST(TextLayoutTest, WrapsBetweenCharactersAtTheWidth) {
  FakeFont font;
  TextLayoutOptions options = Size(10.0f);
  // Three characters take 30 and a fourth would need 40, so し opens the second line.
  options.maxWidth = 35.0f;
  const TextLayoutResult layout = LayoutText(font, "きかんしゃ", options);
  ASSERT_EQ(layout.glyphs.size(), 5u);
  EXPECT_EQ(layout.glyphs[2].line, 0);
  EXPECT_EQ(layout.glyphs[3].line, 1);
  EXPECT_FLOAT_EQ(layout.glyphs[3].pen.x, 0.0f);
  EXPECT_EQ(layout.lineWidths.size(), 2u);
}

TEST(TextLayoutTest, ClosingPunctuationAndSmallKanaStayOnTheirLine) {
  FakeFont font;
  TextLayoutOptions options = Size(10.0f);
  // しゅぱ fills the width exactly. The "。" then runs on to 40, past the limit, and つ is the first to
  // wrap.
  options.maxWidth = 30.0f;
  // The fourth character would start the next line, but a line never starts with "。".
  const TextLayoutResult layout = LayoutText(font, "しゅぱ。つ", options);
  ASSERT_EQ(layout.glyphs.size(), 5u);
  EXPECT_EQ(layout.glyphs[3].line, 0);
  EXPECT_EQ(layout.glyphs[4].line, 1);
}

TEST(TextLayoutTest, CentresLinesInTheBox) {
  FakeFont font;
  TextLayoutOptions options = Size(10.0f);
  options.align = TextAlign::Center;
  // With no maximum width set, the box is as wide as the widest line, here 30. Glyph 3 is the
  // second line's き, as the break yields no glyph.
  const TextLayoutResult layout = LayoutText(font, "きかん\nき", options);
  ASSERT_EQ(layout.glyphs.size(), 4u);
  EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, 0.0f);
  EXPECT_FLOAT_EQ(layout.glyphs[3].pen.x, 10.0f);  // (30 - 10) / 2
  options.align = TextAlign::Right;
  EXPECT_FLOAT_EQ(LayoutText(font, "きかん\nき", options).glyphs[3].pen.x, 20.0f);
}

TEST(TextLayoutTest, EmptyTextIsOneEmptyLine) {
  FakeFont font;
  const TextLayoutResult layout = LayoutText(font, "", Size(10.0f));
  EXPECT_TRUE(layout.glyphs.empty());
  EXPECT_EQ(layout.lineWidths.size(), 1u);
  EXPECT_FLOAT_EQ(layout.size.x, 0.0f);
  // Even without characters the line keeps its ascent and descent, 8 + 2.
  EXPECT_FLOAT_EQ(layout.size.y, 10.0f);
}

}  // namespace
}  // namespace app
