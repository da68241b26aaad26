/*
 * Checks 2D angles, in degrees, and vector arithmetic. Vector equality is approximate, which lets
 * rounded results match literals.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

TEST(Vector2Test, SignedAngleIsCounterClockwisePositive) {
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
  // Turning 135 clockwise is shorter than 225 the other way, so the result is negative; Angle,
  // below, drops the sign.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2{-1, -1}), -135.0f);
  EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Right(), Vector2{-1, -1}), 135.0f);
  EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
}

TEST(Vector2Test, BasicsAndApproximateEquality) {
  EXPECT_FLOAT_EQ((Vector2{3, 4}).Magnitude(), 5.0f);
  EXPECT_EQ((Vector2{3, 4}).Normalized(), (Vector2{0.6f, 0.8f}));
  // Too short to give a usable direction, so it becomes zero instead of (1, 0).
  EXPECT_EQ((Vector2{1e-6f, 0}).Normalized(), Vector2::Zero());
  EXPECT_FLOAT_EQ(Dot(Vector2{1, 2}, Vector2{3, 4}), 11.0f);
  EXPECT_EQ(Lerp(Vector2{0, 0}, Vector2{4, 8}, 0.25f), (Vector2{1, 2}));
  EXPECT_EQ(Lerp(Vector2{0, 0}, Vector2{4, 8}, -1.0f), Vector2::Zero());
  // The distance is 5, so a step of 2.5 covers half of it.
  EXPECT_EQ(MoveTowards(Vector2{0, 0}, Vector2{3, 4}, 2.5f), (Vector2{1.5f, 2}));
  EXPECT_EQ(Vector2::Scale(Vector2{2, 3}, Vector2{4, 5}), (Vector2{8, 15}));
  EXPECT_EQ((Vector2{1, 2}) * 2.0f - (Vector2{1, 1}) / 2.0f, (Vector2{1.5f, 3.5f}));
  EXPECT_EQ((Vector2{1, 0}), (Vector2{1, 1e-6f}));
  // Together with the line above, this places the equality tolerance between 1e-6 and 1e-4.
  EXPECT_NE((Vector2{1, 0}), (Vector2{1, 1e-4f}));
  Vector2 v{5, 6};
  v[0] = 7;
  EXPECT_EQ(v[0], 7.0f);
  EXPECT_EQ(v[1], 6.0f);
}

}  // namespace
}  // namespace engine
