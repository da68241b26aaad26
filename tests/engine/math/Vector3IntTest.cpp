/*
 * Checks the integer vectors as container keys, in rounding from float vectors and in arithmetic.
 * Hash and equality are exercised through std::unordered_map, and operator< directly and through
 * std::map.
 */
#include "engine/math/Vector3Int.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

TEST(Vector3IntTest, WorksAsUnorderedMapKey) {
  std::unordered_map<Vector3Int, int> cells;
  // Ten values per axis, -5 to 4, give 1000 cells. Each stores a number made from its coordinates,
  // so (1, 2, 3) holds 123 and a mixed-up key would show.
  for (int x = -5; x < 5; ++x)
    for (int y = -5; y < 5; ++y)
      for (int z = -5; z < 5; ++z) cells[{x, y, z}] = x * 100 + y * 10 + z;
  ASSERT_EQ(cells.size(), 1000u);
  EXPECT_EQ(cells.at({1, 2, 3}), 123);
  EXPECT_EQ(cells.at({3, 2, 1}), 321);  // permutations are different keys
  EXPECT_EQ(cells.at({-5, 0, 4}), -496);
  EXPECT_EQ(cells.count({5, 0, 0}), 0u);

  // A symmetric hash (x ^ y ^ z, x + y + z) would collapse this grid into few values.
  std::unordered_set<std::size_t> hashes;
  for (const auto& [cell, value] : cells) hashes.insert(std::hash<Vector3Int>{}(cell));
  // Tolerates up to ten lost values: a map stays correct when hashes collide, only slower.
  EXPECT_GE(hashes.size(), 990u);
}

TEST(Vector3IntTest, OrdersLexicographicallyForStdMap) {
  EXPECT_LT((Vector3Int{0, 9, 9}), (Vector3Int{1, 0, 0}));
  EXPECT_LT((Vector3Int{1, 0, 9}), (Vector3Int{1, 1, 0}));
  EXPECT_LT((Vector3Int{1, 1, 0}), (Vector3Int{1, 1, 1}));
  // std::map needs a strict order; if a key were less than itself, lookups would break.
  EXPECT_FALSE((Vector3Int{1, 1, 1}) < (Vector3Int{1, 1, 1}));
  // Listed in reverse, so abc comes from sorting and not from insertion order.
  std::map<Vector3Int, char> ordered{{{1, 0, 0}, 'c'}, {{0, 1, 0}, 'b'}, {{0, 0, 1}, 'a'}};
  std::string order;
  for (const auto& [cell, name] : ordered) order += name;
  EXPECT_EQ(order, "abc");
}

// The unnamed namespace keeps this type apart from the RoundCase with other fields in
// MathFTest.cpp.
struct RoundCase {
  Vector3 in;
  Vector3Int round, floor, ceil;
};

// Halves round to the even neighbour, so 1.5 and 2.5 both give 2. Floor and ceil go toward minus
// and plus infinity, so -1.5 gives -2 and -1.
TEST(Vector3IntTest, RoundingPerComponent) {
  const RoundCase cases[] = {
      {{0.5f, 1.5f, 2.5f}, {0, 2, 2}, {0, 1, 2}, {1, 2, 3}},
      {{-0.5f, -1.5f, -2.5f}, {0, -2, -2}, {-1, -2, -3}, {0, -1, -2}},
      {{0.49f, -0.51f, 3.0f}, {0, -1, 3}, {0, -1, 3}, {1, 0, 3}},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundToInt(c.in), c.round);
    EXPECT_EQ(FloorToInt(c.in), c.floor);
    EXPECT_EQ(CeilToInt(c.in), c.ceil);
  }
}

TEST(Vector3IntTest, ArithmeticAndConversion) {
  Vector3Int a{1, 2, 3};
  EXPECT_EQ(a + (Vector3Int{1, 1, 1}), (Vector3Int{2, 3, 4}));
  EXPECT_EQ(a - Vector3Int::One(), (Vector3Int{0, 1, 2}));
  EXPECT_EQ(a * 3, (Vector3Int{3, 6, 9}));
  EXPECT_EQ(-a, (Vector3Int{-1, -2, -3}));
  EXPECT_EQ(ToVector3(a), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ((Vector3Int{2, 3, 6}).Magnitude(), 7.0f);
  // The difference is (0, 3, 4), of length 5.
  EXPECT_FLOAT_EQ(Distance(Vector3Int{1, 1, 1}, Vector3Int{1, 4, 5}), 5.0f);
  EXPECT_EQ(Vector3Int::Forward() + Vector3Int::Right() + Vector3Int::Up(), Vector3Int::One());
}

TEST(Vector2IntTest, HashOrderAndRounding) {
  std::unordered_map<Vector2Int, int> cells{{{1, 2}, 12}, {{2, 1}, 21}};
  EXPECT_EQ(cells.at({1, 2}), 12);
  EXPECT_EQ(cells.at({2, 1}), 21);
  // x decides first, so the larger y on the left does not matter.
  EXPECT_LT((Vector2Int{0, 5}), (Vector2Int{1, 0}));
  EXPECT_EQ(RoundToInt(Vector2{2.5f, -1.5f}), (Vector2Int{2, -2}));
  EXPECT_FLOAT_EQ((Vector2Int{3, 4}).Magnitude(), 5.0f);
}

}  // namespace
}  // namespace engine
