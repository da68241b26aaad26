/*
 * Runs TextDrawer against a real Japanese font, so the expectations leave small tolerances and do
 * not pin exact glyph positions. The fixture loads an atlas afresh for each test; a test then
 * either draws into a list it has reset and reads the quads back, or only measures. Positions are
 * y-up from the text's top left corner, so ink extends towards lower y.
 */
#include "app/render/TextDrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/render/FontLocator.h"

namespace app {
namespace {

class TextDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto path = FindJapaneseFont();
    // A fatal failure here keeps the test body from running, so no test dereferences an empty
    // font_.
    ASSERT_TRUE(path.Ok()) << path.ErrorMessage();
    // The 5 comes back as the texture of the drawn item, which the first test checks.
    auto font = FontAtlas::LoadFile(*path, 5);
    ASSERT_TRUE(font.Ok()) << font.ErrorMessage();
    font_ = std::move(*font);
  }
  std::unique_ptr<FontAtlas> font_;
};

TEST_F(TextDrawerTest, OneQuadPerInkedCharacterInsideTheTextBox) {
  DrawList list;
  list.Reset(1280, 720);
  TextDrawer text(*font_);
  TextStyle style;
  style.pixelSize = 30.0f;
  const engine::Vector2 topLeft{100.0f, 600.0f};
  const engine::TextLayout layout = text.Draw(list, "きかん 汽車", topLeft, style, 50);
  ASSERT_EQ(list.Items().size(), 1u);
  const DrawItem& item = list.Items()[0];
  EXPECT_EQ(item.texture, 5u);
  ASSERT_EQ(list.Glyphs(item).size(), 5u);  // the space has no ink
  for (const GlyphQuad& g : list.Glyphs(item)) {
    EXPECT_GE(g.screen.xMin(), topLeft.x - 2.0f);
    EXPECT_LE(g.screen.xMax(), topLeft.x + layout.size.x + 2.0f);
    EXPECT_LE(g.screen.yMax(), topLeft.y + 2.0f);
    EXPECT_GE(g.screen.yMin(), topLeft.y - layout.size.y - 2.0f);
  }
  // Left to right, with the real font's advances: full-width kana and kanji.
  EXPECT_LT(list.Glyphs(item)[0].screen.x, list.Glyphs(item)[4].screen.x);
  EXPECT_NEAR(layout.characters[1].origin.x - layout.characters[0].origin.x, 30.0f, 1.0f);
  // The layout keeps an entry for the space while the quads skip it, so the indices part here: 汽
  // is character 4 but glyph 3.
  EXPECT_LT(layout.characters[3].advance, 20.0f);  // the half-width space
}

TEST_F(TextDrawerTest, PixelScaleDrawsLargerButMeasuresInScreenPixels) {
  DrawList single, doubled;
  single.Reset(1280, 720);
  doubled.Reset(2560, 1440);
  TextStyle style;
  style.pixelSize = 24.0f;
  TextDrawer one(*font_, 1.0f);
  TextDrawer two(*font_, 2.0f);
  const engine::TextLayout a = one.Draw(single, "汽", {10, 100}, style, 0);
  const engine::TextLayout b = two.Draw(doubled, "汽", {10, 100}, style, 0);
  // The layout stays in screen pixels at both scales, while the quads compared below are in output
  // pixels and double.
  EXPECT_NEAR(a.size.x, b.size.x, 0.5f);
  const GlyphQuad& small = single.Glyphs(single.Items()[0])[0];
  const GlyphQuad& large = doubled.Glyphs(doubled.Items()[0])[0];
  EXPECT_NEAR(large.screen.width, 2.0f * small.screen.width, 2.0f);
  EXPECT_NEAR(large.screen.x, 2.0f * small.screen.x, 2.0f);
}

TEST_F(TextDrawerTest, WrapsAndCentresLikeTheUi) {
  TextDrawer text(*font_);
  TextStyle style;
  style.pixelSize = 20.0f;
  style.maxWidth = 70.0f;  // three full-width characters to a line
  style.align = TextAlign::Center;
  const engine::TextLayout layout = text.Measure("きかんしゃ", style);
  ASSERT_EQ(layout.lines.size(), 2u);
  // Three characters take 60 of the 70 pixels and a fourth would need 80. The remaining two are
  // about 40 wide, so they start near 15.
  EXPECT_EQ(layout.lines[0].characterCount, 3);
  // The two-character line sits in the middle of the box.
  EXPECT_NEAR(layout.lines[1].x, (70.0f - layout.lines[1].width) * 0.5f, 0.5f);
}

// Malformed text shows as replacement marks, never as what an overlong form spells.
TEST_F(TextDrawerTest, OverlongAndBrokenBytesNeverBecomeCharacters) {
  TextDrawer text(*font_);
  // The literal is split because b and c are hex digits and would be read as part of the escape
  // before them. C0 AF and E0 80 AF both spell '/' in overlong form; E3 81 is a three-byte
  // character cut short.
  const engine::TextLayout layout = text.Measure(
      "a\xC0\xAF"
      "b\xE0\x80\xAF"
      "c\xE3\x81",
      {});
  std::u32string seen;
  for (const engine::TextCharacterInfo& c : layout.characters) seen.push_back(c.character);
  EXPECT_EQ(seen.find(U'/'), std::u32string::npos);
  EXPECT_EQ(seen.front(), U'a');
  EXPECT_NE(seen.find(U'b'), std::u32string::npos);
  EXPECT_NE(seen.find(U'c'), std::u32string::npos);
  EXPECT_EQ(seen.back(), U'\uFFFD');
}

}  // namespace
}  // namespace app
