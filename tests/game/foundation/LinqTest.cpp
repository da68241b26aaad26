/*
 * Pins down how the Linq selectors settle ties and empty input: the first of equal keys wins, and
 * an empty sequence gives index -1 or an empty result.
 */
#include "game/foundation/Linq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

struct Item {
  std::string name;
  float key;
};

TEST(LinqTest, MinByKeepsTheFirstOfEqualKeys) {
  const std::vector<Item> items{{"a", 2}, {"b", 1}, {"c", 1}};
  const auto best = Linq::MinBy(items, [](const Item& i) { return i.key; });
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(best.front().name, "b");
  EXPECT_EQ(Linq::MinIndex(items, [](const Item& i) { return i.key; }), 1);
}

// The first 7, at index 1, wins over the second. Negating the keys turns the maximum into the
// smallest value, 1.
TEST(LinqTest, MaxIndexAndMaxBy) {
  const std::vector<float> keys{3, 7, 7, 1};
  EXPECT_EQ(Linq::MaxIndex(keys, [](float k) { return k; }), 1);
  EXPECT_EQ(Linq::MaxBy(keys, [](float k) { return -k; }).front(), 1);
}

TEST(LinqTest, EmptySequences) {
  const std::vector<float> none;
  EXPECT_EQ(Linq::MaxIndex(none, [](float k) { return k; }), -1);
  EXPECT_EQ(Linq::MinIndex(none, [](float k) { return k; }), -1);
  EXPECT_TRUE(Linq::MinBy(none, [](float k) { return k; }).empty());
}

TEST(LinqTest, SelectIndexFollowsTheComparer) {
  // Closest to 10 by a custom comparer.
  const std::vector<int> values{4, 12, 9, 11};
  auto distance = [](int v) { return v > 10 ? v - 10 : 10 - v; };
  // The distances are 6, 2, 1, 1. The comparer is strict, so 11 can't displace 9 at index 2.
  EXPECT_EQ(Linq::SelectIndex(values, distance, [](int k, int best) { return k < best; }), 2);
  EXPECT_EQ(Linq::SelectBy(values, distance, [](int k, int best) { return k < best; }).front(), 9);
}

}  // namespace
}  // namespace game
