/*
 * Checks the rotation conventions: y up, z forward, angles in degrees, products applied right to
 * left and Euler angles in z, x, y order. Many expected values are rotations built by AngleAxis,
 * so the first test, which fixes the direction of its turns, underpins the later ones. Quaternion
 * equality is approximate and treats q and -q as equal.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

// Same angle modulo 360.
::testing::AssertionResult SameAngle(float actual, float expected) {
  // DeltaAngle takes the shorter way round, so 359.9999 and 0 differ by 0.0001; a plain
  // subtraction would report almost 360.
  float delta = std::fabs(DeltaAngle(actual, expected));
  if (delta < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

TEST(QuaternionTest, AxisConventions) {
  // Positive turns take forward to right about up, right to up about forward, and forward to down
  // about right.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
  EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  // The axis need not be unit length.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3(0, 7, 0)), Quaternion::AngleAxis(90, Vector3::Up()));
  // A zero axis has no direction to turn about, so the result is no rotation.
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
  EXPECT_EQ(Quaternion{} * Vector3(1, 2, 3), Vector3(1, 2, 3));  // default is identity
}

// One rotation as (x, y, z) in degrees, with a vector before and after it.
struct EulerCase {
  Vector3 euler;
  Vector3 in;
  Vector3 out;
};

TEST(QuaternionTest, EulerRotatesZThenXThenY) {
  const EulerCase cases[] = {
      // x then y: Rx(30) f = (0, -1/2, sqrt3/2); Ry(60) of that = (3/4, -1/2, sqrt3/4).
      {{30, 60, 0}, Vector3::Forward(), {0.75f, -0.5f, 0.4330127f}},
      // z then x: right -> up -> forward. (x first would give up.)
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
      // z then y: up -> left -> forward. (y first would give left.)
      {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
      {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
      {{45, 0, 0}, Vector3::Up(), {0, 0.70710678f, 0.70710678f}},
      {{0, 450, 0}, Vector3::Forward(), Vector3::Right()},
  };
  // The last row exceeds a full turn: 450 - 360 = 90, so it must match the plain yaw of 90.
  for (const EulerCase& c : cases) {
    EXPECT_EQ(Quaternion::Euler(c.euler) * c.in, c.out)
        << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    // Builds the same rotation from single-axis turns; the rightmost factor acts first, giving z,
    // then x, then y.
    Quaternion composed = Quaternion::AngleAxis(c.euler.y, Vector3::Up()) *
                          Quaternion::AngleAxis(c.euler.x, Vector3::Right()) *
                          Quaternion::AngleAxis(c.euler.z, Vector3::Forward());
    EXPECT_EQ(Quaternion::Euler(c.euler), composed);
  }
}

// The expected angles may differ from the input, because several triples describe one rotation.
struct EulerAnglesCase {
  Vector3 in;
  Vector3 expected;  // in [0, 360)
};

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  // At pitch 90 or -90 the y and z turns share one axis, so z is reported as 0. Looking down, 30 -
  // 40 = -10 wraps to 350; looking up, the sign flips and 30 + 40 = 70.
  const EulerAnglesCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{350, 200, 300}, {350, 200, 300}},
      {{45, 135, 225}, {45, 135, 225}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
      {{0, 720, 0}, {0, 0, 0}},
      {{89, 10, 20}, {89, 10, 20}},
      // Pitch past 90 comes back as the equivalent (180 - x, y + 180, z + 180).
      {{100, 0, 0}, {80, 180, 180}},
      {{120, 30, 10}, {60, 210, 190}},
      // Straight down / up: roll folds into yaw (Ry Rx(90) Rz = Ry(y - z) Rx(90)).
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 40}, {90, 350, 0}},
      {{-90, 30, 40}, {270, 70, 0}},
  };
  for (const EulerAnglesCase& c : cases) {
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.EulerAngles();
    SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z
                                      << ") -> " << e.x << ", " << e.y << ", " << e.z);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // The upper bound is strict: a full turn has to come back as 0, so 720 gives 0, not 360.
      EXPECT_LT(e[i], 360.0f);
      EXPECT_TRUE(SameAngle(e[i], c.expected[i]));
    }
    // Holds even where the triple changed, as from (120, 30, 10) to (60, 210, 190).
    EXPECT_EQ(Quaternion::Euler(e), q);
  }
}

struct FromToCase {
  Vector3 from, to;
};

TEST(QuaternionTest, FromToRotationIncludingOpposites) {
  // Opposite vectors have a zero cross product and thus no unique axis, so they need a substitute.
  // The opposite pairs along x, y, z and a slanted line would expose a substitute that is parallel
  // to the input.
  const FromToCase cases[] = {
      {Vector3::Forward(), Vector3::Right()},
      {Vector3::Up(), Vector3::Forward()},
      {{0, 0, 5}, {3, 0, 0}},
      {{1, 2, 3}, {-2, 0.5f, 1}},
      {Vector3::Forward(), Vector3::Back()},
      {Vector3::Right(), Vector3::Left()},
      {Vector3::Up(), Vector3::Down()},
      {{1, 2, 3}, {-1, -2, -3}},
      {{1, 2, 3}, {2, 4, 6}},
  };
  for (const FromToCase& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    SCOPED_TRACE(::testing::Message() << "from " << c.from.x << "," << c.from.y << "," << c.from.z
                                      << " to " << c.to.x << "," << c.to.y << "," << c.to.z);
    EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f);
    // Inputs may have any length, but a unit quaternion keeps length, so both sides are normalized
    // before comparing.
    EXPECT_EQ(q * c.from.Normalized(), c.to.Normalized());
  }
  // Turning a level direction around keeps things level: about up, not over the top.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(),
            Vector3::Up());
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionTest, LookRotation) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Right()), Quaternion::AngleAxis(90, Vector3::Up()));
  // Pitch is positive downwards: (0, -1, 1) drops as far as it goes forward, which is 45 degrees.
  EXPECT_EQ(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0));
  // The up hint sets the roll.
  Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
  EXPECT_EQ(rolled * Vector3::Up(), Vector3::Right());
  // A roll of +90 takes right to up, so taking up to right needs -90.
  EXPECT_EQ(rolled, Quaternion::Euler(0, 0, -90));

  // No up hint is passed, so the result must have no roll. The steep (0.1, -3, 0.2) lies close to
  // the vertical, where a level right axis is hardest to find.
  const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, 0, -2}, {0.1f, -3, 0.2f}};
  for (Vector3 d : directions) {
    Quaternion q = Quaternion::LookRotation(d);
    EXPECT_EQ(q * Vector3::Forward(), d.Normalized());
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-6f);  // stays level
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
  }
  // Forward parallel to up still gives a rotation onto forward, not NaN.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, ProductComposesRightToLeft) {
  Quaternion a = Quaternion::Euler(10, 20, 30);
  Quaternion b = Quaternion::AngleAxis(70, Vector3(1, -2, 0.5f));
  Vector3 v(0.3f, -2, 5);
  // The product turns by b first and a second; swapping the factors gives another rotation in
  // general.
  EXPECT_EQ((a * b) * v, a * (b * v));
  EXPECT_EQ(Inverse(a) * (a * v), v);
  EXPECT_EQ(a * a.Inverse(), Quaternion::Identity());
  // q and -q are the same rotation.
  EXPECT_EQ(a, (Quaternion{-a.x, -a.y, -a.z, -a.w}));
  EXPECT_NE(a, b);
}

TEST(QuaternionTest, AngleAxisRoundTripAndAngle) {
  float angle = 0;
  Vector3 axis;
  // The axis comes back with unit length, so (0, 0, -3) returns as (0, 0, -1) with the angle still
  // positive.
  Quaternion::AngleAxis(120, Vector3(0, 0, -3)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 120.0f, 1e-3f);
  EXPECT_EQ(axis, Vector3::Back());
  // Identity has no particular axis, so only the length of the returned one is checked, not its
  // direction.
  Quaternion::Identity().ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 0.0f, 1e-3f);
  EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);

  Quaternion q = Quaternion::Euler(20, 30, 40);
  // The right-hand factor is the whole turn from q to the product, so the angle between them is
  // its 60 degrees.
  EXPECT_NEAR(Angle(q, q * Quaternion::AngleAxis(60, Vector3(1, 1, 0))), 60.0f, 1e-3f);
  EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90.0f,
              1e-3f);  // the short way
  EXPECT_NEAR(Angle(q, q), 0.0f, 1e-3f);
}

TEST(QuaternionTest, InterpolationTakesTheShortArc) {
  Quaternion a = Quaternion::Identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
  EXPECT_EQ(Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
  EXPECT_EQ(Slerp(a, b, 2.0f), b);  // clamped
  // Twice the 90-degree arc gives 180, past the end point.
  EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::Up()));
  // This is the same rotation as b, but its dot product with a is negative. Without a sign flip
  // the midpoint would follow the 270-degree arc and land at -135 instead of 45.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_EQ(Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::Up()));
  EXPECT_NEAR(Angle(Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())), 0.0f, 1e-3f);
  // Nearly equal rotations do not blow up.
  Quaternion c = Quaternion::AngleAxis(0.01f, Vector3::Up());
  // The sine of so small an arc is near zero, and the usual slerp formula divides by it.
  EXPECT_EQ(Slerp(a, c, 0.5f), Quaternion::AngleAxis(0.005f, Vector3::Up()));
}

TEST(QuaternionTest, RotateTowardsStepsAndStops) {
  Quaternion from = Quaternion::Identity();
  Quaternion to = Quaternion::AngleAxis(90, Vector3::Up());
  // The third argument is the largest step in degrees: 30 of the 90 are covered here.
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30), Quaternion::AngleAxis(30, Vector3::Up())), 0.0f,
              1e-2f);
  // 500 exceeds the 90 degrees left, so the result stops at the target.
  EXPECT_EQ(RotateTowards(from, to, 500), to);
  // With no angle left, step divided by remaining angle would be a division by zero.
  EXPECT_EQ(RotateTowards(to, to, 5), to);
}

TEST(QuaternionTest, NormalizeHandlesZero) {
  EXPECT_EQ(Normalize(Quaternion{0, 0, 0, 0}), Quaternion::Identity());
  // The length is sqrt(8), so y and w become 0.7071, the sine and cosine of 45, which is half of
  // the 90-degree turn.
  Quaternion q = Normalize(Quaternion{0, 2, 0, 2});
  EXPECT_NEAR(Dot(q, q), 1.0f, 1e-6f);
  EXPECT_EQ(q, Quaternion::AngleAxis(90, Vector3::Up()));
}

}  // namespace
}  // namespace engine
