/*
 * Checks that a Follow component places its object at the target's world position plus a
 * world-space offset, after the frame's updates have run. The fixture holds a balloon that follows
 * and a train to be followed, and the tests compare the balloon's position after each
 * world.Step(). With no target, or a destroyed one, the balloon keeps its last position.
 */
#include "game/scenery/Follow.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {
namespace {

// Moves its object in every Update, as a train's movement would.
class Mover : public engine::Component {
 public:
  engine::Vector3 step{1, 0, 0};
  void Update() override { GetTransform().SetPosition(GetTransform().Position() + step); }
};

class FollowTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject& balloon = world.CreateGameObject("Balloon");
  Follow& follow = balloon.AddComponent<Follow>();
  engine::GameObject& train = world.CreateGameObject("Train");
};

TEST_F(FollowTest, KeepsTheOffsetFromWhereTheTargetEndedTheFrame) {
  // The mover is created after the follower, so it updates after it: only a late step
  // sees where the target ended up.
  train.GetTransform().SetPosition({2, 0, 5});
  train.AddComponent<Mover>();
  follow.target = train.GetTransform();
  follow.offset = {0, 1.5f, -0.5f};
  // The train goes from x 2 to 3 in this frame, so the balloon lands on (3, 0 + 1.5, 5 - 0.5).
  // Following before the move would give x 2.
  world.Step();
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{3, 1.5f, 4.5f}));
  world.Step();
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{4, 1.5f, 4.5f}));
}

TEST_F(FollowTest, TheOffsetIsInWorldSpaceUnderAParent) {
  engine::GameObject& parent = world.CreateGameObject("Canvas");
  parent.GetTransform().SetPosition({100, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  balloon.GetTransform().SetParent(&parent.GetTransform(), false);
  train.GetTransform().SetPosition({1, 2, 3});
  follow.target = train.GetTransform();
  // The parent doubles lengths and sits at x 100, yet the expected x is 1 + 1 = 2. An offset taken
  // in the parent's space would count as 2 and give 3.
  follow.offset = {1, 0, 0};
  world.Step();
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{2, 2, 3}));
}

TEST_F(FollowTest, StaysWhereItIsWithoutATargetOrOnceTheTargetIsGone) {
  balloon.GetTransform().SetPosition({7, 7, 7});
  world.Step();
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{7, 7, 7}));

  train.GetTransform().SetPosition({1, 0, 0});
  follow.target = train.GetTransform();
  world.Step();
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{1, 0, 0}));
  // The target reference turns false once its object is destroyed, and the balloon stays at the
  // last followed place.
  world.DestroyImmediate(train);
  world.Step();
  EXPECT_FALSE(follow.target);
  EXPECT_EQ(balloon.GetTransform().Position(), (engine::Vector3{1, 0, 0}));
}

}  // namespace
}  // namespace game
