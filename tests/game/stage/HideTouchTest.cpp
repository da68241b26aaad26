#include "game/stage/HideTouch.h"

#include <gtest/gtest.h>

#include "game/input/InputUtility.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

// A hint hidden by the first touch of finger 0 anywhere on the screen.
class HideTouchTest : public testing::Test {
 protected:
  HideTouchTest() {
    world.Build();
    hint = &world.stage.world.CreateGameObject("Hint");
    hint->AddComponent<HideTouch>();
    world.stage.Step();
  }

  Vector2 Empty() const { return world.stage.ScreenOf({9.5f, 0.0f, 5.0f}); }

  StageWorld world;
  engine::GameObject* hint = nullptr;
};

TEST_F(HideTouchTest, HidesAtTheFirstTouchOfFingerZero) {
  world.stage.Touches().Press(1, Empty());
  world.stage.Step(3);
  EXPECT_TRUE(hint->ActiveSelf());  // other fingers do not count
  world.stage.Touches().Press(0, Empty());
  world.stage.Step();
  EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(HideTouchTest, ShownAgainItWaitsForTheNextTouch) {
  world.stage.Touches().Press(0, Empty());
  world.stage.Step();
  ASSERT_FALSE(hint->ActiveSelf());
  hint->SetActive(true);
  world.stage.Step(3);  // the finger is still down: no new touch
  EXPECT_TRUE(hint->ActiveSelf());
  world.stage.Touches().Release(0);
  world.stage.Step();
  world.stage.Touches().Press(0, Empty());
  world.stage.Step();
  EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(HideTouchTest, ADisabledOneIgnoresTouches) {
  hint->GetComponent<HideTouch>()->SetEnabled(false);
  world.stage.Touches().Press(0, Empty());
  world.stage.Step();
  EXPECT_TRUE(hint->ActiveSelf());
}

// While a scripted scene holds the touches, the hint sees none.
TEST_F(HideTouchTest, TouchesHeldByAnotherObjectDoNotHideIt) {
  auto& holder = world.stage.world.CreateGameObject("Balloon");
  InputUtility::Get()->PushExclusive(holder);
  world.stage.Touches().Press(0, Empty());
  world.stage.Step();
  EXPECT_TRUE(hint->ActiveSelf());
  InputUtility::Get()->RemoveExclusive(holder);
}

}  // namespace
}  // namespace game
