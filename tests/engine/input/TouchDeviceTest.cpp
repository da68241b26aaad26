/*
 * Checks how TouchDevice turns presses, moves and releases into one phase per finger and frame.
 * Input given between frames shows up in the touch list at the next world.Step(), and a finger
 * that has ended stays listed for that one frame before it is dropped.
 */
#include "engine/input/TouchDevice.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TouchPhase PhaseOf(const TouchDevice& d, int finger) {
  const Touch* t = d.Find(finger);
  EXPECT_NE(t, nullptr) << "finger " << finger;
  // The expectation above has already failed the test when t is null; Canceled merely avoids the
  // dereference.
  return t ? t->phase : TouchPhase::Canceled;
}

TEST(TouchDeviceTest, PhasesFollowAFingerFromLandingToLifting) {
  World world;
  auto& d = world.Service<TouchDevice>();
  d.Press(0, {10, 20});
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Began);
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Stationary);
  d.MoveTo(0, {15, 20});
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Moved);
  EXPECT_EQ(d.Find(0)->position, (Vector2{15, 20}));
  d.Release(0);
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(d.TouchCount(), 0);
}

TEST(TouchDeviceTest, ATapBetweenTwoFramesStillBeginsThenEnds) {
  World world;
  auto& d = world.Service<TouchDevice>();
  d.Press(0, {1, 1});
  d.Release(0);
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Began);
  // Press and release arrived in the same gap, so the release is held back a frame and Began is
  // not skipped.
  world.Step();
  EXPECT_EQ(PhaseOf(d, 0), TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(d.TouchCount(), 0);
}

TEST(TouchDeviceTest, FingersKeepTheOrderTheyLandedIn) {
  World world;
  auto& d = world.Service<TouchDevice>();
  d.Press(2, {0, 0});
  d.Press(0, {5, 5});
  world.Step();
  ASSERT_EQ(d.TouchCount(), 2);
  // Finger 2 landed first and leads the list despite its higher id.
  EXPECT_EQ(d.Touches()[0].fingerId, 2);
  EXPECT_EQ(d.Touches()[1].fingerId, 0);
  d.Cancel(2);
  world.Step();
  EXPECT_EQ(PhaseOf(d, 2), TouchPhase::Canceled);
  EXPECT_TRUE(d.IsDown(0));
  EXPECT_FALSE(d.IsDown(2));
}

TEST(TouchDeviceTest, ScriptedTouchesReplaceOneFrame) {
  World world;
  auto& d = world.Service<TouchDevice>();
  d.SetNextFrameTouches({Touch{3, TouchPhase::Moved, {7, 8}}});
  world.Step();
  EXPECT_EQ(PhaseOf(d, 3), TouchPhase::Moved);
  // The script covers a single frame, and no finger was really pressed, so the list is empty
  // again.
  world.Step();
  EXPECT_EQ(d.TouchCount(), 0);
}

}  // namespace
}  // namespace engine
