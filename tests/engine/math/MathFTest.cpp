/*
 * Pins down the scalar helpers at inputs where simple formulas go wrong: exact halves, signed
 * zero, NaN, values beyond the int range, empty ranges and angles that wrap. Rounding runs from a
 * table; the other tests are single calls compared with literal results.
 */
#include "engine/math/MathF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct RoundCase {
  float in;
  float out;
};

// Halves go to the even neighbour, so 0.5 and 2.5 round down while 1.5 and 3.5 round up.
TEST(MathFTest, RoundHalfEvenTable) {
  const RoundCase cases[] = {
      {0.5f, 0.0f},
      {1.5f, 2.0f},
      {2.5f, 2.0f},
      {3.5f, 4.0f},
      {-0.5f, -0.0f},
      {-1.5f, -2.0f},
      {-2.5f, -2.0f},
      {0.49999997f, 0.0f},
      {2.5000002f, 3.0f},
      {2.4999998f, 2.0f},
      {-0.3f, -0.0f},
      {0.7f, 1.0f},
      {1e9f, 1e9f},
      {8388609.0f, 8388609.0f},  // above 2^23 floats are integers
      {8388607.5f, 8388608.0f},  // largest half: odd -> even
  };
  for (const RoundCase& c : cases) {
    float r = RoundHalfEven(c.in);
    EXPECT_EQ(r, c.out) << "in " << c.in;
    // -0.0f == 0.0f is true, so the equality above can't tell the two zeros apart; the sign bit
    // can.
    EXPECT_EQ(std::signbit(r), std::signbit(c.out)) << "sign of zero, in " << c.in;
    EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out)) << "in " << c.in;
  }
}

TEST(MathFTest, FloorCeilAndSaturation) {
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(CeilToInt(-0.5f), 0);
  EXPECT_EQ(FloorToInt(2.0f), 2);
  EXPECT_EQ(CeilToInt(2.0001f), 3);
  // Out of range would be undefined behaviour with a plain cast.
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(FloorToInt(-1e20f), std::numeric_limits<int>::min());
}

TEST(MathFTest, LerpClampsButUnclampedExtrapolates) {
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
  // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // empty range, no NaN
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
}

TEST(MathFTest, WrappingAndAngles) {
  EXPECT_FLOAT_EQ(Repeat(7.0f, 3.0f), 1.0f);
  // Negative input still lands between 0 and 3, where std::fmod would return -1.
  EXPECT_FLOAT_EQ(Repeat(-1.0f, 3.0f), 2.0f);
  // Climbs to 3 and back down with period 6: 4 is one past the top, giving 2, and 7 is one into
  // the next cycle, giving 1.
  EXPECT_FLOAT_EQ(PingPong(4.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(PingPong(7.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  // A half turn comes out as +180, not -180.
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(720.0f, -90.0f), -90.0f);
}

TEST(MathFTest, SmallHelpers) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(-3.0f), -1.0f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
  EXPECT_FLOAT_EQ(MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);  // no overshoot
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
  EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  // 0.25 * 0.25 * (3 - 2 * 0.25) = 0.0625 * 2.5 = 0.15625.
  EXPECT_FLOAT_EQ(SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
  // The third argument is a fraction, not a value between the ends, so 3 clamps to 1 and gives the
  // upper end.
  EXPECT_FLOAT_EQ(SmoothStep(2.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(1000.0f, 1000.0001f));
  EXPECT_FALSE(Approximately(1.0f, 1.0001f));
  EXPECT_FLOAT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(-5, 0, 3), 0);
  EXPECT_GT(Epsilon, 0.0f);
  EXPECT_EQ(Epsilon / 2.0f, 0.0f);  // nothing smaller than it
  EXPECT_FLOAT_EQ(MathF::Lerp(0.0f, 1.0f, 0.5f), 0.5f);
}

}  // namespace
}  // namespace engine
