/*
 * Checks that a World creates a service when it is first requested, returns that same instance
 * afterwards and shares none with another world.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace engine {
namespace {

class Counter : public WorldService {
 public:
  explicit Counter(World&) { ++made; }
  static inline int made = 0;
  int value = 0;
};

TEST(WorldServiceTest, AServiceIsMadeOnFirstUseAndFoundWithoutMakingIt) {
  World world;
  // The count is static and outlives any one world, so it is reset before constructions are
  // counted.
  Counter::made = 0;
  EXPECT_EQ(world.FindService<Counter>(), nullptr);  // looking does not make one
  EXPECT_EQ(Counter::made, 0);
  Counter& first = world.Service<Counter>();
  first.value = 7;
  EXPECT_EQ(&world.Service<Counter>(), &first);
  EXPECT_EQ(world.FindService<Counter>(), &first);
  EXPECT_EQ(Counter::made, 1);

  World other;  // each world has its own
  EXPECT_EQ(other.FindService<Counter>(), nullptr);
  EXPECT_EQ(other.Service<Counter>().value, 0);
}

}  // namespace
}  // namespace engine
