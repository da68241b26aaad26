#include "game/stage/SetTouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/springbone/SpringBoneSet.h"
#include "game/foundation/LayerName.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

// The shipped decorations: the tree has spring bones (resting at a dynamic ratio of 0.1 and
// a stiffness of 0.2) and the default growth limits (1.05 wide, 1.5 high); the flower has
// no spring bones.
class SetTouchTest : public testing::Test {
 protected:
  SetTouchTest() { world.Build(); }

  SetTouch& Decoration(const std::string& prefab, Vector3 at = {5.5f, 0.0f, 4.5f}) {
    engine::GameObject* object = world.Instance(prefab, at);
    SetTouch* set = object ? object->GetComponent<SetTouch>() : nullptr;
    EXPECT_NE(set, nullptr);
    return *set;
  }
  static Vector3 Scale(const SetTouch& set) { return set.GetTransform().LocalScale(); }
  // Lets the wobble of a touch play out.
  void Settle() { world.stage.Step(40); }

  StageWorld world;
};

TEST_F(SetTouchTest, CountsEveryTouchBeforeTellingItsWatchers) {
  SetTouch& tree = Decoration("TouchTree");
  EXPECT_EQ(tree.GetGameObject().Layer(), LayerName::Set);
  std::vector<int> seen;
  tree.OnTouched().Subscribe([&] { seen.push_back(tree.TouchNum()); });
  tree.Touch();
  tree.Touch();
  Settle();
  tree.Touch();
  EXPECT_EQ(tree.TouchNum(), 3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// Each touch grows the rest scale by a tenth, each axis up to its own limit, as a multiple
// of the scale the decoration started with.
TEST_F(SetTouchTest, GrowsByATenthPerTouchUpToItsLimits) {
  const float widths[] = {1.05f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f};
  const float heights[] = {1.1f, 1.21f, 1.331f, 1.4641f, 1.5f, 1.5f};
  SetTouch& fresh = Decoration("TouchTree");
  for (int i = 0; i < 6; ++i) {
    fresh.Touch();
    Settle();
    EXPECT_NEAR(Scale(fresh).x, widths[i], 1e-4f) << "touch " << i + 1;
    EXPECT_NEAR(Scale(fresh).y, heights[i], 1e-4f) << "touch " << i + 1;
    EXPECT_FLOAT_EQ(Scale(fresh).z, 1.0f);
  }
}

TEST_F(SetTouchTest, TheLimitsAreMultiplesOfTheStartingScaleAndBoundAMirroredOneToo) {
  auto placed = world.stage.Instantiate(R"({"objects": [
    {"prefab": "TouchTree", "name": "Big", "transform": {"scale": [2, 3, 1]}},
    {"prefab": "TouchTree", "name": "Mirrored", "transform": {"scale": [-2, 3, 1]}}]})");
  ASSERT_EQ(placed.size(), 2u);
  SetTouch& big = *placed[0]->GetComponent<SetTouch>();
  SetTouch& mirrored = *placed[1]->GetComponent<SetTouch>();
  EXPECT_FLOAT_EQ(big.DefaultScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(big.DefaultScaleY(), 3.0f);
  for (int i = 0; i < 8; ++i) {
    big.Touch();
    mirrored.Touch();
    Settle();
  }
  ExpectNear(Scale(big), {2.1f, 4.5f, 1.0f});
  ExpectNear(Scale(mirrored), {-2.1f, 4.5f, 1.0f});
}

TEST_F(SetTouchTest, WobblesForASecondAndComesToRestAtTheGrownScale) {
  SetTouch& tree = Decoration("TouchTree");
  tree.Touch();
  float farthest = 0.0f;
  for (int i = 0; i < 29; ++i) {
    world.stage.Step();
    farthest = std::max(farthest, std::fabs(Scale(tree).y - 1.1f));
  }
  EXPECT_GT(farthest, 0.1f);  // a punch of 0.8 in y
  world.stage.Step(2);
  ExpectNear(Scale(tree), {1.05f, 1.1f, 1.0f}, 1e-5f);
}

// The second touch finishes the first wobble at once, so it grows from the rest scale and
// not from wherever the wobble had taken it.
TEST_F(SetTouchTest, ASecondTouchDuringTheWobbleGrowsFromTheRestScale) {
  SetTouch& tree = Decoration("TouchTree");
  tree.Touch();
  world.stage.Step(2);
  ASSERT_GT(std::fabs(Scale(tree).y - 1.1f), 0.05f);  // mid-wobble
  tree.Touch();
  ExpectNear(Scale(tree), {1.05f, 1.21f, 1.0f}, 1e-5f);
  Settle();
  ExpectNear(Scale(tree), {1.05f, 1.21f, 1.0f}, 1e-5f);
}

TEST_F(SetTouchTest, ShakesTheSpringBonesAndLetsThemRecoverOverATimeAndAHalf) {
  SetTouch& tree = Decoration("TouchTree");
  auto* springs = tree.GetComponent<engine::SpringBoneSet>();
  ASSERT_NE(springs, nullptr);
  ASSERT_FLOAT_EQ(springs->DynamicRatio(), 0.1f);
  ASSERT_FLOAT_EQ(springs->StiffnessForce(), 0.2f);
  tree.Touch();
  EXPECT_FLOAT_EQ(springs->DynamicRatio(), 0.4f);
  EXPECT_FLOAT_EQ(springs->StiffnessForce(), 0.8f);
  // A quartic ease-in: halfway through the values have hardly moved.
  world.stage.Step(20);
  EXPECT_GT(springs->DynamicRatio(), 0.37f);
  EXPECT_LT(springs->DynamicRatio(), 0.4f);
  world.stage.Step(20);
  EXPECT_FLOAT_EQ(springs->DynamicRatio(), 0.1f);
  EXPECT_FLOAT_EQ(springs->StiffnessForce(), 0.2f);
}

// A touch during the recovery finishes it first; otherwise the half-recovered values would
// be remembered as the rest and the bones would stay loose for good.
TEST_F(SetTouchTest, ATouchDuringTheRecoveryKeepsTheRestingSpringValues) {
  SetTouch& tree = Decoration("TouchTree");
  auto* springs = tree.GetComponent<engine::SpringBoneSet>();
  ASSERT_NE(springs, nullptr);
  tree.Touch();
  world.stage.Step(25);
  tree.Touch();
  EXPECT_FLOAT_EQ(springs->DynamicRatio(), 0.4f);
  world.stage.Step(45);
  EXPECT_FLOAT_EQ(springs->DynamicRatio(), 0.1f);
  EXPECT_FLOAT_EQ(springs->StiffnessForce(), 0.2f);
}

TEST_F(SetTouchTest, WithoutSpringBonesItOnlyWobblesAndGrows) {
  SetTouch& flower = Decoration("TouchFlower");
  ASSERT_EQ(flower.GetComponent<engine::SpringBoneSet>(), nullptr);
  flower.Touch();
  world.stage.Step(3);
  EXPECT_NE(Scale(flower).y, 1.1f);
  Settle();
  ExpectNear(Scale(flower), {1.1f, 1.1f, 1.0f}, 1e-5f);
  EXPECT_EQ(flower.TouchNum(), 1);
}

// Through the real controller: a touch makes the decoration react; the first three touches
// give a heart each, the fourth only a sound, and a decoration never plays "SoundTouch".
TEST_F(SetTouchTest, TheFourthTouchOfADecorationGivesNoHeart) {
  const Vector3 at{5.5f, 0.0f, 4.5f};
  SetTouch& tree = Decoration("TouchTree", at);
  for (int i = 0; i < 4; ++i) world.Tap(at);
  EXPECT_EQ(tree.TouchNum(), 4);
  EXPECT_EQ(world.controller->TenderHeartPoint(), 3);
  EXPECT_EQ(world.stage.Sounds("SoundHeart2").size(), 3u);
  EXPECT_EQ(world.stage.Sounds("SoundHeart1").size(), 1u);
  EXPECT_TRUE(world.stage.Sounds("SoundTouch").empty());
  world.Tap(at);
  EXPECT_EQ(world.controller->TenderHeartPoint(), 3);
  EXPECT_EQ(world.stage.Sounds("SoundHeart1").size(), 2u);
}

}  // namespace
}  // namespace game
