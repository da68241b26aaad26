#include "app/desktop/FramePacer.h"

#include <gtest/gtest.h>

namespace app {
namespace {

constexpr double kPeriod = 1.0 / 30.0;

TEST(FramePacerTest, FirstFrameCountsOnePeriodThenDeltasAreMeasured) {
  FramePacer pacer;
  EXPECT_FLOAT_EQ(pacer.BeginFrame(100.0, 30), static_cast<float>(kPeriod));
  EXPECT_FLOAT_EQ(pacer.BeginFrame(100.05, 30), 0.05f);
  EXPECT_FLOAT_EQ(pacer.BeginFrame(100.06, 30), 0.01f);
}

TEST(FramePacerTest, WaitsUntilTheNextFrameIsDue) {
  FramePacer pacer;
  pacer.BeginFrame(10.0, 30);
  EXPECT_NEAR(pacer.WaitTime(10.01), kPeriod - 0.01, 1e-9);
  EXPECT_EQ(pacer.WaitTime(10.1), 0.0);  // late: no wait
}

TEST(FramePacerTest, OvershootingAWaitDoesNotDelayLaterFrames) {
  FramePacer pacer;
  pacer.BeginFrame(0.0, 30);
  // Each frame starts 2 ms after it was due; the schedule stays on whole periods.
  pacer.BeginFrame(kPeriod + 0.002, 30);
  EXPECT_NEAR(pacer.WaitTime(kPeriod + 0.01), 2 * kPeriod - (kPeriod + 0.01), 1e-9);
  pacer.BeginFrame(2 * kPeriod + 0.002, 30);
  EXPECT_NEAR(pacer.WaitTime(2 * kPeriod + 0.002), kPeriod - 0.002, 1e-9);  // due at 3 periods
}

TEST(FramePacerTest, AfterFallingBehindTheScheduleStartsAfresh) {
  FramePacer pacer;
  pacer.BeginFrame(0.0, 30);
  pacer.BeginFrame(1.0, 30);                        // a long stall
  EXPECT_NEAR(pacer.WaitTime(1.0), kPeriod, 1e-9);  // no burst of catch-up frames
}

TEST(FramePacerTest, StallsCountAsAtMostAThirdOfASecond) {
  FramePacer pacer;
  pacer.BeginFrame(0.0, 60);
  EXPECT_FLOAT_EQ(pacer.BeginFrame(5.0, 60), FramePacer::kMaxDelta);
  EXPECT_FLOAT_EQ(pacer.BeginFrame(4.0, 60), 0.0f);  // a clock going back is no negative time
}

// A story stage lowers the world's rate to 15 once it has faded in: from the next frame on
// the window waits twice as long, and the measured deltas say so.
TEST(FramePacerTest, ALoweredTargetSpacesTheFollowingFramesFurtherApart) {
  FramePacer pacer;
  pacer.BeginFrame(0.0, 30);
  pacer.BeginFrame(kPeriod, 15);
  EXPECT_NEAR(pacer.WaitTime(kPeriod), 2 * kPeriod, 1e-9);
  EXPECT_FLOAT_EQ(pacer.BeginFrame(3 * kPeriod, 15), static_cast<float>(2 * kPeriod));
  EXPECT_NEAR(pacer.WaitTime(3 * kPeriod + 0.01), 2 * kPeriod - 0.01, 1e-9);
}

TEST(FramePacerTest, TheTargetFrameRateSetsThePeriod) {
  EXPECT_DOUBLE_EQ(FramePacer::Period(60), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(FramePacer::Period(0), 1.0 / 30.0);
  EXPECT_DOUBLE_EQ(FramePacer::Period(-1), 1.0 / 30.0);
}

}  // namespace
}  // namespace app
