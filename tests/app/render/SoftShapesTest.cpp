/*
 * Checks the outline builders and the feathered rim by their geometry. BoundsOf reduces an outline
 * to its bounding box, so size and place are tested whatever the number or order of points; the
 * feather test looks at each vertex instead.
 */
#include "app/render/SoftShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/math/MathF.h"

namespace app {
namespace {

using engine::Vector2;

// The extremes start inverted so that the first point sets all four; an empty outline would leave
// the box inverted.
engine::Rect BoundsOf(const std::vector<Vector2>& points) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vector2 p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

TEST(SoftShapesTest, ARoundedRectFillsItsRectangleAndNoMore) {
  const engine::Rect r{10.0f, 20.0f, 100.0f, 40.0f};
  // 500 is far more than half of either side, so the radius has to be limited for the bounds to
  // hold.
  for (float radius : {0.0f, 8.0f, 500.0f}) {
    const engine::Rect b = BoundsOf(soft_shapes::RoundedRect(r, radius));
    EXPECT_NEAR(b.xMin(), 10.0f, 1e-3f) << radius;
    EXPECT_NEAR(b.yMin(), 20.0f, 1e-3f) << radius;
    EXPECT_NEAR(b.xMax(), 110.0f, 1e-3f) << radius;
    EXPECT_NEAR(b.yMax(), 60.0f, 1e-3f) << radius;
  }
}

// The rim fades outwards whichever way the outline runs.
TEST(SoftShapesTest, TheFeatherLiesOutsideTheOutline) {
  std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (bool reversed : {false, true}) {
    std::vector<Vector2> outline = square;
    if (reversed) std::reverse(outline.begin(), outline.end());
    std::vector<DrawVertex> v;
    soft_shapes::AddFeather(v, outline, engine::Color::White(), 2.0f);
    ASSERT_FALSE(v.empty());
    for (const DrawVertex& d : v) {
      // The 0.01 margin lets vertices on the outline itself count as not inside.
      const bool inside = d.position.x > 0.01f && d.position.x < 9.99f && d.position.y > 0.01f &&
                          d.position.y < 9.99f;
      EXPECT_FALSE(inside) << reversed;
      if (d.color.a == 0) {
        EXPECT_TRUE(d.position.x < 0.0f || d.position.x > 10.0f || d.position.y < 0.0f ||
                    d.position.y > 10.0f);
      }
    }
  }
}

TEST(SoftShapesTest, OutlinesHaveTheirSize) {
  const engine::Rect heart = BoundsOf(soft_shapes::Heart({0, 0}, 16.0f));
  EXPECT_NEAR(heart.width, 32.0f, 1.0f);
  EXPECT_NEAR(heart.center().y, 0.0f, 3.0f);
  // The outer radius of 10 gives the height: 2 * 10 = 20.
  const engine::Rect star = BoundsOf(soft_shapes::Star({5, 5}, 10.0f, 4.0f, 4, 0.0f));
  EXPECT_NEAR(star.height, 20.0f, 1e-3f);
  EXPECT_NEAR(star.center().x, 5.0f, 1e-3f);
  // 4 and 2 are half extents: the 8 x 4 box, turned a quarter, becomes 4 wide and 8 high.
  const engine::Rect turned =
      BoundsOf(soft_shapes::TurnedRect({0, 0}, 4.0f, 2.0f, engine::MathF::Pi * 0.5f));
  EXPECT_NEAR(turned.width, 4.0f, 1e-3f);
  EXPECT_NEAR(turned.height, 8.0f, 1e-3f);
}

}  // namespace
}  // namespace app
