/*
 * Checks float and integer rectangles and the integer box, all built from a position plus a size.
 * They share half-open bounds: the min edge belongs to the shape and the max edge does not, so
 * neighbours that touch have no point or cell in common. The integer types also list their cells,
 * and the order of that list is part of what is checked.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

struct ContainsCase {
  Vector2 point;
  bool inside;
};

TEST(RectTest, ContainsIncludesMinEdgesOnly) {
  const Rect r{1, 2, 10, 5};  // x 1..11, y 2..7
  const ContainsCase cases[] = {
      {{1, 2}, true},       {{11, 2}, false},          {{1, 7}, false},
      {{11, 7}, false},     {{10.999f, 6.999f}, true}, {{0.999f, 3}, false},
      {{6, 1.999f}, false}, {{6, 4.5f}, true},
  };
  for (const ContainsCase& c : cases)
    EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST(RectTest, AccessorsAndOverlaps) {
  Rect r = Rect::MinMaxRect(1, 2, 5, 8);
  // MinMaxRect takes corners, while Rect holds a size: 5 - 1 = 4 and 8 - 2 = 6.
  EXPECT_EQ(r, (Rect{1, 2, 4, 6}));
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMax(), 8.0f);
  EXPECT_EQ(r.center(), (Vector2{3, 5}));
  EXPECT_EQ(r.size(), (Vector2{4, 6}));
  EXPECT_EQ(r.position(), (Vector2{1, 2}));
  EXPECT_TRUE(r.Overlaps(Rect{4, 7, 10, 10}));
  EXPECT_FALSE(r.Overlaps(Rect{5, 2, 1, 1}));  // shares an edge only
  EXPECT_FALSE(r.Overlaps(Rect{1, 8, 4, 1}));
  EXPECT_TRUE(r.Overlaps(Rect{2, 3, 1, 1}));  // inside
  EXPECT_NE(r, (Rect{1, 2, 4, 6.5f}));
}

TEST(RectIntTest, ContainsAndCells) {
  RectInt r{2, 3, 2, 2};
  EXPECT_TRUE(r.Contains({2, 3}));
  EXPECT_TRUE(r.Contains({3, 4}));
  EXPECT_FALSE(r.Contains({4, 3}));
  EXPECT_FALSE(r.Contains({2, 5}));
  // x runs fastest, then y; comparing vectors also fails if only the order changes.
  std::vector<Vector2Int> expected{{2, 3}, {3, 3}, {2, 4}, {3, 4}};
  EXPECT_EQ(r.AllPositionsWithin(), expected);
  // A negative size means no cells, not a rectangle mirrored to the other side.
  EXPECT_TRUE((RectInt{0, 0, -2, 3}).AllPositionsWithin().empty());
}

TEST(BoundsIntTest, IteratesXFastestThenYThenZ) {
  BoundsInt b{{1, 2, 3}, {2, 2, 2}};
  std::vector<Vector3Int> expected{{1, 2, 3}, {2, 2, 3}, {1, 3, 3}, {2, 3, 3},
                                   {1, 2, 4}, {2, 2, 4}, {1, 3, 4}, {2, 3, 4}};
  EXPECT_EQ(b.AllPositionsWithin(), expected);
  std::vector<Vector3Int> visited;
  // The callback has to see the same cells in the same order as the list.
  b.ForEachCell([&visited](Vector3Int c) { visited.push_back(c); });
  EXPECT_EQ(visited, expected);
  for (Vector3Int c : expected) EXPECT_TRUE(b.Contains(c));
  EXPECT_EQ(b.xMax(), 3);
  EXPECT_EQ(b.zMax(), 5);
  // One past the last cell on each axis, such as 1 + 2 = 3 for x, so the last cell is (2, 3, 4).
  EXPECT_EQ(b.max(), (Vector3Int{3, 4, 5}));
}

TEST(BoundsIntTest, MaxIsExclusiveAndEmptySizesYieldNothing) {
  BoundsInt b{{0, 0, 0}, {3, 1, 2}};
  EXPECT_TRUE(b.Contains({2, 0, 1}));
  EXPECT_FALSE(b.Contains({3, 0, 1}));
  EXPECT_FALSE(b.Contains({0, 1, 0}));
  EXPECT_FALSE(b.Contains({0, 0, 2}));
  EXPECT_FALSE(b.Contains({-1, 0, 0}));
  // 3 * 1 * 2 = 6 cells; a single size of zero or less, as below, leaves none.
  EXPECT_EQ(b.AllPositionsWithin().size(), 6u);
  EXPECT_TRUE((BoundsInt{{0, 0, 0}, {3, 0, 2}}).AllPositionsWithin().empty());
  EXPECT_TRUE((BoundsInt{{0, 0, 0}, {3, 1, -2}}).AllPositionsWithin().empty());
}

}  // namespace
}  // namespace engine
