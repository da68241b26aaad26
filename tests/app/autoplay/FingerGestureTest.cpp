/*
 * Runs finger gestures to their end without a world and checks the touches they give, one per call
 * of Next: the order of phases, the positions and the number of frames. Play collects the touches
 * and Phases reduces them to what most of the comparisons need.
 */
#include "app/autoplay/FingerGesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using engine::TouchPhase;

// Takes a copy, so the caller's gesture is not advanced. The limit stops a gesture that never
// ends.
std::vector<engine::Touch> Play(FingerGesture gesture, int limit = 1000) {
  std::vector<engine::Touch> touches;
  for (int i = 0; i < limit; ++i) {
    auto touch = gesture.Next();
    if (!touch) break;
    touches.push_back(*touch);
  }
  return touches;
}

std::vector<TouchPhase> Phases(const std::vector<engine::Touch>& touches) {
  std::vector<TouchPhase> phases;
  for (const engine::Touch& t : touches) phases.push_back(t.phase);
  return phases;
}

TEST(FingerGestureTest, ATapLandsAndLiftsOnTheSamePoint) {
  const auto touches = Play(FingerGesture::Tap({100, 50}));
  ASSERT_EQ(Phases(touches), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
  for (const engine::Touch& t : touches) {
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_FLOAT_EQ(t.position.x, 100);
    EXPECT_FLOAT_EQ(t.position.y, 50);
  }
}

TEST(FingerGestureTest, ADragFollowsItsPathThenRestsBeforeItLifts) {
  const auto touches = Play(FingerGesture::Drag({{0, 0}, {10, 0}, {20, 0}}));
  const std::vector<TouchPhase> want{
      TouchPhase::Began,      TouchPhase::Moved,      TouchPhase::Moved, TouchPhase::Stationary,
      TouchPhase::Stationary, TouchPhase::Stationary, TouchPhase::Ended};
  ASSERT_EQ(Phases(touches), want);
  EXPECT_FLOAT_EQ(touches[1].position.x, 10);
  EXPECT_FLOAT_EQ(touches.back().position.x, 20);
}

TEST(FingerGestureTest, ADragHoldsOnItsLastPointUntilItArrivesOrItsHoldRunsOut) {
  int checks = 0;
  // Arrives at the fourth look.
  const auto arrived = Play(FingerGesture::Drag(
      {{0, 0}, {5, 5}}, [&checks] { return ++checks > 3; }, 50));
  // Two path points, three held frames for the three looks that say no, the rest, and one frame to
  // lift.
  EXPECT_EQ(arrived.size(), 2u + 3u + FingerGesture::kRestFrames + 1u);
  // Never arrives: the hold ends after its limit.
  const auto gaveUp = Play(FingerGesture::Drag(
      {{0, 0}}, [] { return false; }, 10));
  // One path point, then the full hold of 10 frames, the rest and the lift.
  EXPECT_EQ(gaveUp.size(), 1u + 10u + FingerGesture::kRestFrames + 1u);
  EXPECT_EQ(gaveUp.back().phase, TouchPhase::Ended);
}

TEST(FingerGestureTest, AGestureIsDoneOnceTheFingerHasLifted) {
  FingerGesture tap = FingerGesture::Tap({1, 1});
  EXPECT_FALSE(tap.Done());
  tap.Next();
  tap.Next();
  EXPECT_TRUE(tap.Done());
  // Play relies on this empty result to know when to stop.
  EXPECT_FALSE(tap.Next().has_value());
}

}  // namespace
}  // namespace app
