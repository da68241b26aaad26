/*
 * Checks 3D vector math: axes, approximate equality, lengths, projection, interpolation and
 * angles. Zero vectors and zero distances get their own assertions, since simple formulas would
 * divide by zero there. Signed angles are also fed to Quaternion::AngleAxis, so that both types
 * agree on the direction of a turn.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

TEST(Vector3Test, AxesAreLeftHandedYUp) {
  // Right, up and forward follow each other in a cycle; swapping the operands of a cross product
  // flips its sign.
  EXPECT_EQ(Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
  EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
  EXPECT_EQ(-Vector3::Right(), Vector3::Left());
}

TEST(Vector3Test, EqualityIsApproximate) {
  EXPECT_EQ(Vector3(1, 0, 0), Vector3(1, 1e-6f, 0));  // squared distance 1e-12
  EXPECT_NE(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0));  // squared distance 1e-8
  // The squared distance is 1.21e-10, which narrows the limit to between that and the 1e-12
  // accepted above.
  EXPECT_NE(Vector3(0, 0, 0), Vector3(0, 0, 1e-5f + 1e-6f));
}

TEST(Vector3Test, LengthsAndNormalising) {
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Magnitude(), 7.0f);
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).SqrMagnitude(), 49.0f);
  EXPECT_EQ(Vector3(0, 0, -4).Normalized(), Vector3::Back());
  EXPECT_EQ(Vector3(0, 1e-6f, 0).Normalized(), Vector3::Zero());  // too short for a direction
  EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(3, 1, 1)), 2.0f);
  // Limits length from above only: 10 is cut to 2, while the unit vector below is not stretched.
  EXPECT_EQ(ClampMagnitude(Vector3(0, 0, 10), 2.0f), Vector3(0, 0, 2));
  EXPECT_EQ(ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
}

TEST(Vector3Test, ProjectionAndReflection) {
  // Dot over squared length is 8 / 4 = 2, and 2 * (0, 2, 0) = (0, 4, 0). Dividing by the squared
  // length is what spares the caller from normalizing.
  EXPECT_EQ(Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));  // any length normal
  EXPECT_EQ(ProjectOnPlane(Vector3(3, 4, 5), Vector3::Up()), Vector3(3, 0, 5));
  // The squared length of a zero normal is 0, yet the result has to be zero, not NaN.
  EXPECT_EQ(Project(Vector3(3, 4, 5), Vector3::Zero()), Vector3::Zero());
  // Reverses the part along the normal: (1, -1, 0) + 2 * (0, 1, 0) = (1, 1, 0).
  EXPECT_EQ(Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0));
  EXPECT_EQ(Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Min(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(1, 4, 3));
  EXPECT_EQ(Max(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(2, 5, 3));
}

TEST(Vector3Test, LerpAndMoveTowards) {
  EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
  EXPECT_EQ(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 3.0f), Vector3(2, 4, 6));
  // A factor of -1 goes as far behind the start as the end lies ahead of it.
  EXPECT_EQ(LerpUnclamped(Vector3(0, 0, 0), Vector3(2, 4, 6), -1.0f), Vector3(-2, -4, -6));
  EXPECT_EQ(MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 10), 3.0f), Vector3(0, 0, 3));
  EXPECT_EQ(MoveTowards(Vector3(0, 0, 0), Vector3(0, 0, 10), 30.0f), Vector3(0, 0, 10));
  // Start and target coincide, so there is no direction to step along and the point stays.
  EXPECT_EQ(MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 1), 3.0f), Vector3(1, 1, 1));
}

TEST(Vector3Test, AngleIsUnsignedAndSafe) {
  EXPECT_FLOAT_EQ(Angle(Vector3::Right(), Vector3(1, 1, 0)), 45.0f);
  EXPECT_FLOAT_EQ(Angle(Vector3::Right(), Vector3::Left()), 180.0f);
  // The computed cosine of parallel vectors can land just above 1, where std::acos returns NaN
  // unless the value is clamped first.
  EXPECT_FLOAT_EQ(Angle(Vector3(0, 0, 3), Vector3(0, 0, 6)), 0.0f);  // rounding must not NaN
  EXPECT_FLOAT_EQ(Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
}

// The axis is part of the case because it decides the sign: reversing it negates the angle for the
// same pair.
struct SignedCase {
  Vector3 from, to, axis;
  float expected;
};

TEST(Vector3Test, SignedAngleFollowsRotationAboutAxis) {
  const SignedCase cases[] = {
      {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90.0f},
      {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90.0f},
      {Vector3::Forward(), Vector3::Right(), Vector3::Down(), -90.0f},
      {Vector3::Right(), Vector3::Up(), Vector3::Forward(), 90.0f},
      {Vector3::Forward(), Vector3(1, 0, 1), Vector3(0, 5, 0), 45.0f},  // axis length ignored
      {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180.0f},     // zero sign is +
  };
  // For opposite vectors the cross product is zero and gives no side to turn to, so the half turn
  // is expected as +180.
  for (const SignedCase& c : cases) {
    float angle = SignedAngle(c.from, c.to, c.axis);
    EXPECT_NEAR(angle, c.expected, 1e-4f) << "from " << c.from.x << c.from.y << c.from.z;
    // Turning by that angle about the axis really takes from onto to.
    EXPECT_EQ(Quaternion::AngleAxis(angle, c.axis) * c.from.Normalized(), c.to.Normalized());
  }
}

TEST(Vector3Test, ConversionsAndIndexing) {
  // Going to 3D fills z with 0, and going back to 2D drops it.
  EXPECT_EQ(ToVector3(Vector2{1, 2}), Vector3(1, 2, 0));
  EXPECT_EQ(Vector3(Vector2{1, 2}), Vector3(1, 2, 0));
  EXPECT_EQ(ToVector2(Vector3(1, 2, 3)), (Vector2{1, 2}));
  Vector3 v(4, 5, 6);
  // The index operator gives write access to the component itself, so this changes v.y.
  v[1] = 9;
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v.y, 9.0f);
  EXPECT_EQ(v[2], 6.0f);
}

}  // namespace
}  // namespace engine
