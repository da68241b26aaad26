#include "app/render/TextDrawer.h"

#include <gtest/gtest.h>

#include "app/render/FontLocator.h"

namespace app {
namespace {

class TextDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto path = FindJapaneseFont();
    ASSERT_TRUE(path.Ok()) << path.ErrorMessage();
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
  const TextLayoutResult layout = text.Draw(list, "きかん 汽車", topLeft, style, 50);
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
  // Left to right.
  EXPECT_LT(list.Glyphs(item)[0].screen.x, list.Glyphs(item)[4].screen.x);
}

TEST_F(TextDrawerTest, PixelScaleDrawsLargerButMeasuresInScreenPixels) {
  DrawList single, doubled;
  single.Reset(1280, 720);
  doubled.Reset(2560, 1440);
  TextStyle style;
  style.pixelSize = 24.0f;
  TextDrawer one(*font_, 1.0f);
  TextDrawer two(*font_, 2.0f);
  const TextLayoutResult a = one.Draw(single, "汽", {10, 100}, style, 0);
  const TextLayoutResult b = two.Draw(doubled, "汽", {10, 100}, style, 0);
  EXPECT_NEAR(a.size.x, b.size.x, 0.5f);
  const GlyphQuad& small = single.Glyphs(single.Items()[0])[0];
  const GlyphQuad& large = doubled.Glyphs(doubled.Items()[0])[0];
  EXPECT_NEAR(large.screen.width, 2.0f * small.screen.width, 2.0f);
  EXPECT_NEAR(large.screen.x, 2.0f * small.screen.x, 2.0f);
}

}  // namespace
}  // namespace app
