/*
 * Draws single 2D shapes into a DrawList and checks the positions, texture coordinates and colours
 * of the vertices that come out. Positions are in pixels with y pointing up, so the top edge of a
 * rectangle is its yMax.
 */
#include "app/render/Renderer2D.h"

#include <gtest/gtest.h>

namespace app {
namespace {

std::vector<DrawVertex> Vertices(const DrawList& list) {
  std::vector<DrawVertex> out;
  for (const DrawItem& item : list.Items()) {
    for (const DrawVertex& v : list.Vertices(item)) out.push_back(v);
  }
  return out;
}

TEST(Renderer2DTest, RoundedRectStaysInsideAndCutsItsCorners) {
  DrawList list;
  list.Reset(200, 200);
  Renderer2D shapes(list);
  const engine::Rect r{10, 20, 100, 40};
  // The radius is half the height of 40, so the ends are full half circles and the left edge is
  // touched only around mid-height.
  shapes.FillRoundedRect(r, 20.0f, engine::Color::White(), 0);
  const auto vertices = Vertices(list);
  ASSERT_FALSE(vertices.empty());
  bool touchesLeft = false, touchesTop = false;
  for (const DrawVertex& v : vertices) {
    EXPECT_GE(v.position.x, r.xMin() - 1e-3f);
    EXPECT_LE(v.position.x, r.xMax() + 1e-3f);
    EXPECT_GE(v.position.y, r.yMin() - 1e-3f);
    EXPECT_LE(v.position.y, r.yMax() + 1e-3f);
    // No vertex sits in a square corner.
    EXPECT_FALSE(std::abs(v.position.x - r.xMin()) < 1.0f &&
                 std::abs(v.position.y - r.yMin()) < 1.0f);
    touchesLeft = touchesLeft || std::abs(v.position.x - r.xMin()) < 1e-3f;
    touchesTop = touchesTop || std::abs(v.position.y - r.yMax()) < 1e-3f;
  }
  EXPECT_TRUE(touchesLeft);
  EXPECT_TRUE(touchesTop);
}

TEST(Renderer2DTest, ImageTopRowGoesAtTheTopEdge) {
  DrawList list;
  list.Reset(200, 200);
  Renderer2D shapes(list, 2.0f);
  // The texture rectangle spans u from 0.25 to 0.75 and v from 0.5 to 0.75. Image rows run
  // downwards while screen y runs up, so the smaller v belongs to the upper edge.
  shapes.DrawImage({10, 10, 50, 30}, 3, {0.25f, 0.5f, 0.5f, 0.25f}, engine::Color::White(), 0);
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Items()[0].texture, 3u);
  for (const DrawVertex& v : Vertices(list)) {
    const bool top = std::abs(v.position.y - 80.0f) < 1e-3f;  // (10 + 30) * 2
    EXPECT_FLOAT_EQ(v.uv.y, top ? 0.5f : 0.75f);
    const bool left = std::abs(v.position.x - 20.0f) < 1e-3f;
    EXPECT_FLOAT_EQ(v.uv.x, left ? 0.25f : 0.75f);
  }
}

TEST(Renderer2DTest, GradientColoursTheEdges) {
  DrawList list;
  list.Reset(100, 100);
  Renderer2D shapes(list);
  shapes.FillVerticalGradient({0, 0, 100, 100}, engine::Color::Black(), engine::Color::White(), 0);
  for (const DrawVertex& v : Vertices(list)) {
    // The first colour belongs to the bottom edge and the second to the top.
    EXPECT_EQ(v.color.r, v.position.y > 50.0f ? 255 : 0);
  }
}

}  // namespace
}  // namespace app
