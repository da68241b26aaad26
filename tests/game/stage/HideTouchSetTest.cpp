/*
 * Checks that a sign hides when one chosen decoration is touched. The fixture loads a tree, a
 * flower and a sign whose HideTouchSet refers to the tree; the tests touch them directly or
 * through the controller and read whether the sign is active. A touch counts while the sign is
 * shown and its component enabled, and touches at other times are not saved up.
 */
#include "game/stage/HideTouchSet.h"

#include <gtest/gtest.h>

#include "game/stage/SetTouch.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

// A sign that goes away when the child touches the tree it points at.
class HideTouchSetTest : public testing::Test {
 protected:
  HideTouchSetTest() {
    world.Build();
    auto roots = world.stage.Instantiate(R"({"objects": [
      {"prefab": "TouchTree", "name": "Tree", "transform": {"position": [5.5, 0, 4.5]}},
      {"prefab": "TouchFlower", "name": "Flower", "transform": {"position": [2.5, 0, 4.5]}},
      {"name": "Sign", "components": [
        {"type": "HideTouchSet", "fields": {"setObject": {"ref": "Tree"}}}]}]})");
    // ASSERT macros cannot be used in a constructor, so a failed load leaves the pointers null and
    // the tests check sign before going on.
    EXPECT_EQ(roots.size(), 3u);
    if (roots.size() == 3u) {
      tree = roots[0]->GetComponent<SetTouch>();
      flower = roots[1]->GetComponent<SetTouch>();
      sign = roots[2].Get();
    }
  }

  StageWorld world;
  SetTouch* tree = nullptr;
  SetTouch* flower = nullptr;
  engine::GameObject* sign = nullptr;
};

TEST_F(HideTouchSetTest, HidesAtTheNextTouchOfItsDecorationOnly) {
  ASSERT_NE(sign, nullptr);
  flower->Touch();
  EXPECT_TRUE(sign->ActiveSelf());
  tree->Touch();
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(HideTouchSetTest, ATouchThroughTheControllerHidesIt) {
  ASSERT_NE(sign, nullptr);
  world.Tap({5.5f, 0.0f, 4.5f});
  EXPECT_EQ(tree->TouchNum(), 1);
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(HideTouchSetTest, EachTimeItIsShownItWaitsForOneMoreTouch) {
  ASSERT_NE(sign, nullptr);
  tree->Touch();
  ASSERT_FALSE(sign->ActiveSelf());
  tree->Touch();  // while hidden: nothing to do
  sign->SetActive(true);
  // Had the touch made while hidden been saved, the sign would be gone again here.
  EXPECT_TRUE(sign->ActiveSelf());
  tree->Touch();
  EXPECT_FALSE(sign->ActiveSelf());
}

TEST_F(HideTouchSetTest, TouchesWhileDisabledAreNotKept) {
  ASSERT_NE(sign, nullptr);
  auto* hide = sign->GetComponent<HideTouchSet>();
  hide->SetEnabled(false);
  tree->Touch();
  EXPECT_TRUE(sign->ActiveSelf());
  hide->SetEnabled(true);
  EXPECT_TRUE(sign->ActiveSelf());
  tree->Touch();
  EXPECT_FALSE(sign->ActiveSelf());
}

}  // namespace
}  // namespace game
