/*
 * Tests FontAtlas with the installed Japanese font: its advances and line metrics, the baking of
 * glyphs into one image, the growth of that image, and the errors for bad input. Baking is
 * observed from outside, through the image's version and the alpha summed over a glyph's texels.
 * Each fixture test loads an atlas of its own, so nothing baked in one is found in another. The
 * load tests at the end need no font.
 */
#include "app/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/FontLocator.h"

namespace app {
namespace {

// The bootstrap installs the Japanese font; without it the game shows no text at all.
class FontAtlasTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the setup and keeps the test body from running, so the tests can use
  // font_ without checking it.
  void SetUp() override {
    auto path = FindJapaneseFont();
    ASSERT_TRUE(path.Ok()) << path.ErrorMessage();
    auto font = FontAtlas::LoadFile(*path, 3);
    ASSERT_TRUE(font.Ok()) << font.ErrorMessage();
    font_ = std::move(*font);
  }

  // Pixels are four bytes, row by row, with alpha last. In an image 10 wide, pixel (2, 1) has its
  // alpha at (1 * 10 + 2) * 4 + 3 = 51.
  std::uint8_t AlphaAt(int x, int y) const {
    const TextureImage& image = font_->Image();
    return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
  }

  // Sum of the alpha inside a baked glyph's texels.
  long Coverage(const FontAtlas::BakedGlyph& glyph) const {
    long sum = 0;
    for (int y = 0; y < static_cast<int>(glyph.texels.height); ++y) {
      for (int x = 0; x < static_cast<int>(glyph.texels.width); ++x) {
        sum += AlphaAt(static_cast<int>(glyph.texels.x) + x, static_cast<int>(glyph.texels.y) + y);
      }
    }
    return sum;
  }

  std::unique_ptr<FontAtlas> font_;
};

TEST_F(FontAtlasTest, HasKanaAndKanjiWithFullWidthAdvances) {
  for (char32_t c : std::u32string(U"きかんしゃ汽車")) EXPECT_TRUE(font_->HasGlyph(c));
  EXPECT_NEAR(font_->Advance(U'汽', 32.0f), 32.0f, 1.0f);
  EXPECT_GT(font_->Advance(U'A', 32.0f), 8.0f);
  EXPECT_LT(font_->Advance(U'A', 32.0f), 32.0f);
  const FontVerticalMetrics m = font_->VerticalMetrics(32.0f);
  EXPECT_GT(m.ascent, 20.0f);
  // Heights count upwards from the baseline, so the descent is negative.
  EXPECT_LT(m.descent, 0.0f);
  EXPECT_GE(m.LineHeight(), 32.0f);
  // Metrics scale with the size.
  EXPECT_NEAR(font_->Advance(U'汽', 64.0f), 2.0f * font_->Advance(U'汽', 32.0f), 1e-3f);
}

TEST_F(FontAtlasTest, BakesAGlyphOnceIntoTheAtlas) {
  const std::uint64_t before = font_->Image().version;
  const FontAtlas::BakedGlyph* glyph = font_->Bake(U'汽', 32.0f);
  ASSERT_NE(glyph, nullptr);
  EXPECT_GT(glyph->texels.width, 10.0f);
  EXPECT_GT(glyph->texels.height, 10.0f);
  // The ink must add up to more than 20 fully opaque texels, so an empty or nearly empty box
  // fails.
  EXPECT_GT(Coverage(*glyph), 255L * 20);
  EXPECT_GT(font_->Image().version, before);
  // Its ink sits above the baseline, near the pen.
  EXPECT_GT(glyph->offset.y, 10.0f);
  EXPECT_LT(std::abs(glyph->offset.x), 8.0f);

  const std::uint64_t baked = font_->Image().version;
  // 32.2 rounds to 32, so the same glyph comes back and the image stays untouched. 40 is a
  // different size and gets an entry of its own.
  EXPECT_EQ(font_->Bake(U'汽', 32.2f), glyph);  // same whole pixel size
  EXPECT_EQ(font_->Image().version, baked);
  EXPECT_NE(font_->Bake(U'汽', 40.0f), glyph);
}

TEST_F(FontAtlasTest, BlanksTakeNoAtlasSpace) {
  const std::uint64_t before = font_->Image().version;
  const FontAtlas::BakedGlyph* space = font_->Bake(U' ', 32.0f);
  // A blank is still a valid glyph, not null, but its box is empty and the image's version does
  // not move.
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->texels.width, 0.0f);
  EXPECT_EQ(font_->Image().version, before);
  EXPECT_GT(font_->Advance(U' ', 32.0f), 0.0f);
}

TEST_F(FontAtlasTest, GrowingKeepsEarlierGlyphsInPlace) {
  const FontAtlas::BakedGlyph* first = font_->Bake(U'汽', 96.0f);
  ASSERT_NE(first, nullptr);
  // Copied by value, so the comparison after the growth uses the texels as they were before it.
  const FontAtlas::BakedGlyph kept = *first;
  const long coverage = Coverage(kept);
  const int height = font_->Image().height;
  // Enough large kanji to fill the first atlas rows many times over.
  for (char32_t c = U'一'; c < U'一' + 200 && font_->Image().height == height; ++c) {
    ASSERT_NE(font_->Bake(c, 96.0f), nullptr);
  }
  // If 200 kanji had not made the atlas grow, the checks below would prove nothing.
  ASSERT_GT(font_->Image().height, height);
  EXPECT_EQ(font_->Image().width, FontAtlas::kAtlasWidth);
  // The width is fixed and only the height grows, so a glyph baked earlier keeps its texels and
  // its ink.
  EXPECT_EQ(font_->Bake(U'汽', 96.0f)->texels, kept.texels);
  EXPECT_EQ(Coverage(kept), coverage);
}

TEST(FontAtlasLoadTest, RefusesWhatIsNotAFont) {
  std::vector<unsigned char> junk(100, 0x42);
  auto font = FontAtlas::FromBytes(junk, "junk.ttf", 1);
  ASSERT_FALSE(font.Ok());
  EXPECT_NE(font.ErrorMessage().find("junk.ttf"), std::string::npos);
  // Three bytes are too few even for a font's header.
  auto tiny = FontAtlas::FromBytes({1, 2, 3}, "tiny.ttf", 1);
  EXPECT_FALSE(tiny.Ok());
}

TEST(FontAtlasLoadTest, MissingFileNamesThePath) {
  auto font = FontAtlas::LoadFile("/nonexistent/railbook/font.ttf", 1);
  ASSERT_FALSE(font.Ok());
  EXPECT_NE(font.ErrorMessage().find("/nonexistent/railbook/font.ttf"), std::string::npos);
}

// 31.6 rounds to 32, while 0.5 is raised to the lower limit of 4 and 1000 is held at the upper
// limit of 256.
TEST(FontAtlasLoadTest, BakeSizeIsTheNearestWholePixelWithinLimits) {
  EXPECT_EQ(FontAtlas::BakeSize(31.6f), 32.0f);
  EXPECT_EQ(FontAtlas::BakeSize(0.5f), 4.0f);
  EXPECT_EQ(FontAtlas::BakeSize(1000.0f), 256.0f);
}

}  // namespace
}  // namespace app
