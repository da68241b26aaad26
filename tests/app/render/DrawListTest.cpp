/*
 * Checks how a DrawList orders and stores its items, and how a GlyphQuad works out its corners.
 * The sorting tests tag each triangle with the x of its first vertex, call Sort(), then read the
 * tags back through Items() and Vertices(). The others cover leftover vertices, glyph runs and
 * reuse of a list. A list gets its size from Reset() before anything is added, and Sort() comes
 * before the drawing order is compared.
 */
#include "app/render/DrawList.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace app {
namespace {

// A triangle whose first vertex x tags it, so the drawing order can be read back.
std::array<DrawVertex, 3> Tagged(float tag) {
  return {DrawVertex{{tag, 0.0f}, {}, {}}, DrawVertex{{tag, 1.0f}, {}, {}},
          DrawVertex{{tag + 1.0f, 0.0f}, {}, {}}};
}

// Reads the first vertex of each item, so it suits only lists made of triangles; a glyph item has
// no vertices to index.
std::vector<float> OrderOfTags(const DrawList& list) {
  std::vector<float> tags;
  for (const DrawItem& item : list.Items()) tags.push_back(list.Vertices(item)[0].position.x);
  return tags;
}

// The layer outranks the depth: Ground at depth 1 comes before all of World, and Ui at 0 comes
// last. Within World the depths 20, 12 and 5 give the tags 3, 5, 2.
TEST(DrawListTest, SortsByLayerThenFarthestFirst) {
  DrawList list;
  list.Reset(100, 100);
  list.AddTriangles(Tagged(1), kWhiteTexture, DrawLayer::Ui, 0.0f);
  list.AddTriangles(Tagged(2), kWhiteTexture, DrawLayer::World, 5.0f);
  list.AddTriangles(Tagged(3), kWhiteTexture, DrawLayer::World, 20.0f);
  list.AddTriangles(Tagged(4), kWhiteTexture, DrawLayer::Ground, 1.0f);
  list.AddTriangles(Tagged(5), kWhiteTexture, DrawLayer::World, 12.0f);
  list.Sort();
  EXPECT_EQ(OrderOfTags(list), (std::vector<float>{4, 3, 5, 2, 1}));
}

TEST(DrawListTest, EqualKeysKeepTheOrderOfAdding) {
  DrawList list;
  list.Reset(100, 100);
  for (int i = 0; i < 40; ++i) {
    // Interleave two layers so an unstable sort would be likely to shuffle them.
    const DrawLayer layer = i % 2 == 0 ? DrawLayer::Ui : DrawLayer::World;
    list.AddTriangles(Tagged(static_cast<float>(i)), kWhiteTexture, layer, 3.0f);
  }
  list.Sort();
  std::vector<float> expected;
  // World is drawn before Ui, so the odd tags 1, 3, ... 39 come first and the even ones 0, 2, ...
  // 38 follow, each run in the order of adding.
  for (int i = 1; i < 40; i += 2) expected.push_back(static_cast<float>(i));
  for (int i = 0; i < 40; i += 2) expected.push_back(static_cast<float>(i));
  EXPECT_EQ(OrderOfTags(list), expected);
}

// A NaN compares false with everything, which breaks the ordering a sort relies on, so the stored
// depth has to be finite. Both odd depths count as nearer than 4, so tag 2 is drawn first; tags 1
// and 3 then tie and keep the order of adding. Left as it was, infinity would have come first as
// the farthest.
TEST(DrawListTest, NonFiniteDepthSortsAsIfAtTheViewer) {
  DrawList list;
  list.Reset(100, 100);
  list.AddTriangles(Tagged(1), kWhiteTexture, DrawLayer::World,
                    std::numeric_limits<float>::quiet_NaN());
  list.AddTriangles(Tagged(2), kWhiteTexture, DrawLayer::World, 4.0f);
  list.AddTriangles(Tagged(3), kWhiteTexture, DrawLayer::World,
                    std::numeric_limits<float>::infinity());
  list.Sort();
  EXPECT_EQ(OrderOfTags(list), (std::vector<float>{2, 1, 3}));
  for (const DrawItem& item : list.Items()) EXPECT_TRUE(std::isfinite(item.depth));
}

// Of seven vertices six are kept as two triangles and the seventh is dropped. Two vertices make no
// triangle at all, so they add no item.
TEST(DrawListTest, KeepsWholeTrianglesOnly) {
  DrawList list;
  list.Reset(10, 10);
  std::vector<DrawVertex> seven(7);
  list.AddTriangles(seven, kWhiteTexture, DrawLayer::World, 0.0f);
  std::vector<DrawVertex> two(2);
  list.AddTriangles(two, kWhiteTexture, DrawLayer::World, 0.0f);
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Vertices(list.Items()[0]).size(), 6u);
  EXPECT_EQ(list.TriangleCount(), 2u);
}

TEST(DrawListTest, GlyphItemsCarryTheirQuadsAndAtlas) {
  DrawList list;
  list.Reset(10, 10);
  const std::array<GlyphQuad, 2> glyphs{GlyphQuad{{1, 2, 3, 4}, {5, 6, 7, 8}, {}},
                                        GlyphQuad{{9, 9, 1, 1}, {0, 0, 1, 1}, {}}};
  list.AddTriangles(Tagged(0), kWhiteTexture, DrawLayer::Ui, 0.0f);
  list.AddGlyphs(glyphs, 7, DrawLayer::Ui, 0.0f);
  list.Sort();
  ASSERT_EQ(list.Items().size(), 2u);
  // Both items share layer and depth, so the sort leaves the glyphs second, as they were added.
  const DrawItem& text = list.Items()[1];
  EXPECT_EQ(text.kind, DrawItemKind::Glyphs);
  EXPECT_EQ(text.texture, 7u);
  ASSERT_EQ(list.Glyphs(text).size(), 2u);
  EXPECT_EQ(list.Glyphs(text)[1].screen, (engine::Rect{9, 9, 1, 1}));
  EXPECT_TRUE(list.Vertices(text).empty());
}

TEST(DrawListTest, ResetEmptiesTheListAndSetsTheSize) {
  DrawList list;
  list.Reset(10, 10);
  list.AddTriangles(Tagged(0), kWhiteTexture, DrawLayer::Ui, 0.0f);
  list.Reset(640, 360);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.TriangleCount(), 0u);
  EXPECT_EQ(list.Width(), 640);
  EXPECT_EQ(list.Height(), 360);
}

TEST(GlyphQuadTest, AnUprightQuadHasTheCornersOfItsRectangle) {
  // The corners start at (10, 20) and go along the width, then the height: 10 + 8 = 18 and 20 + 12
  // = 32. The centre is half of each further on, (10 + 4, 20 + 6).
  const GlyphQuad quad{{10.0f, 20.0f, 8.0f, 12.0f}, {}, {}};
  const auto corners = quad.Corners();
  EXPECT_EQ(corners[0], (engine::Vector2{10.0f, 20.0f}));
  EXPECT_EQ(corners[1], (engine::Vector2{18.0f, 20.0f}));
  EXPECT_EQ(corners[2], (engine::Vector2{18.0f, 32.0f}));
  EXPECT_EQ(corners[3], (engine::Vector2{10.0f, 32.0f}));
  EXPECT_EQ(quad.Centre(), (engine::Vector2{14.0f, 26.0f}));
}

TEST(GlyphQuadTest, ATurnedQuadRunsAlongItsDirectionsFromItsFirstCorner) {
  GlyphQuad quad{{10.0f, 20.0f, 8.0f, 12.0f}, {}, {}};
  quad.right = {0.0f, 1.0f};  // a quarter turn to the left
  // The width of 8 now runs up the screen, 20 + 8 = 28, and the height of 12 runs to the left, 10
  // - 12 = -2. The centre follows as (10 - 6, 20 + 4).
  quad.up = {-1.0f, 0.0f};
  const auto corners = quad.Corners();
  EXPECT_EQ(corners[0], (engine::Vector2{10.0f, 20.0f}));
  EXPECT_EQ(corners[1], (engine::Vector2{10.0f, 28.0f}));
  EXPECT_EQ(corners[2], (engine::Vector2{-2.0f, 28.0f}));
  EXPECT_EQ(corners[3], (engine::Vector2{-2.0f, 20.0f}));
  EXPECT_EQ(quad.Centre(), (engine::Vector2{4.0f, 24.0f}));
}

}  // namespace
}  // namespace app
