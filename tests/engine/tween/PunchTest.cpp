/*
 * Pins the shape of a punch, a sine wave under an envelope that falls as 1 - t, by sampling its
 * peaks, troughs, zero crossings and ends.
 */
#include "engine/tween/Punch.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PunchTest, SwingsTowardThePunchFirstAndFadesOut) {
  // vibrato 2: peaks at t = 1/8 and 5/8, troughs at 3/8 and 7/8.
  EXPECT_NEAR(PunchShape(0.125f, 2, 1.0f), 0.875f, 1e-5f);
  // The envelope at 3/8 is 0.625 and the sine is at -1 there.
  EXPECT_NEAR(PunchShape(0.375f, 2, 1.0f), -0.625f, 1e-5f);
  EXPECT_NEAR(PunchShape(0.625f, 2, 1.0f), 0.375f, 1e-5f);
  EXPECT_NEAR(PunchShape(0.25f, 2, 1.0f), 0.0f, 1e-5f);
}

// Only negative values are multiplied: -0.625 * 0.5 = -0.3125, while the peak of 0.875 stays. With
// elasticity 0 the curve must therefore never go below zero.
TEST(PunchTest, ElasticityScalesOnlyTheSwingsBack) {
  EXPECT_NEAR(PunchShape(0.375f, 2, 0.5f), -0.3125f, 1e-5f);
  EXPECT_NEAR(PunchShape(0.125f, 2, 0.5f), 0.875f, 1e-5f);
  for (int i = 1; i < 100; ++i) {
    EXPECT_GE(PunchShape(i / 100.0f, 4, 0.0f), 0.0f) << i;
  }
}

TEST(PunchTest, IsZeroAtBothEndsAndOutside) {
  for (int vibrato : {1, 4, 10, 7}) {
    // Compared exactly, since a sine left to rounding at t = 1 could leave a small offset behind.
    EXPECT_EQ(PunchShape(0.0f, vibrato, 1.0f), 0.0f);
    EXPECT_EQ(PunchShape(1.0f, vibrato, 1.0f), 0.0f);
    EXPECT_EQ(PunchShape(1.3f, vibrato, 1.0f), 0.0f);
  }
  // No vibrato still swings once.
  EXPECT_NEAR(PunchShape(0.25f, 0, 1.0f), 0.75f, 1e-5f);
}

}  // namespace
}  // namespace engine
