#include "engine/physics/OrientedBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

constexpr float kSqrt2 = 1.41421356f;
constexpr float kSqrt3 = 1.73205081f;

// A 2 x 2 x 2 box at the origin.
OrientedBox UnitBox() { return OrientedBox{{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}}; }

// The same box turned 45 degrees about y: seen from above, a diamond with its corners on
// the x and z axes at sqrt(2).
OrientedBox Diamond(Vector3 center = {0, 0, 0}) {
  return OrientedBox{center, Quaternion::AngleAxis(45, Vector3::Up()), {1, 1, 1}};
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << ::testing::PrintToString(actual);
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << ::testing::PrintToString(actual);
}

TEST(OrientedBoxTest, RayMeetsTheSlantedFaceOfATurnedBox) {
  // At z = 0.5 the ray meets the diamond's upper left face, the line x = z - sqrt(2), whose
  // outward normal is (-1, 0, 1) / sqrt(2): at x = 0.5 - sqrt(2), 5.5 - sqrt(2) from the start.
  auto hit = Diamond().IntersectRay({-5, 0, 0.5f}, {1, 0, 0}, MathF::Infinity);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 5.5f - kSqrt2, 1e-4f);
  ExpectNear(hit->point, {0.5f - kSqrt2, 0, 0.5f});
  ExpectNear(hit->normal, {-1 / kSqrt2, 0, 1 / kSqrt2});
}

TEST(OrientedBoxTest, RayMissesOrHitsByAHair) {
  struct Case {
    Vector3 origin;
    bool hit;
  };
  const Case cases[] = {
      {{-5, 0, kSqrt2 + 1e-3f}, false},  // just past the diamond's far corner
      {{-5, 0, kSqrt2 - 1e-3f}, true},
      {{-5, 1.001f, 0}, false},  // just over the top face
      {{-5, 0.999f, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Diamond().IntersectRay(c.origin, {1, 0, 0}, MathF::Infinity).has_value(), c.hit)
        << ::testing::PrintToString(c.origin);
  }
}

TEST(OrientedBoxTest, RayFromInsideDoesNotHit) {
  EXPECT_FALSE(UnitBox().IntersectRay({0, 0, 0}, {1, 0, 0}, MathF::Infinity));
  EXPECT_FALSE(UnitBox().IntersectRay({0.9f, 0.5f, -0.2f}, {0, 0, 1}, MathF::Infinity));
  // On the surface and pointing in: a hit right there.
  auto onFace = UnitBox().IntersectRay({-1, 0, 0}, {1, 0, 0}, MathF::Infinity);
  ASSERT_TRUE(onFace.has_value());
  EXPECT_FLOAT_EQ(onFace->distance, 0.0f);
  ExpectNear(onFace->normal, {-1, 0, 0});
  // On the surface and pointing out: nothing.
  EXPECT_FALSE(UnitBox().IntersectRay({1, 0, 0}, {1, 0, 0}, MathF::Infinity));
}

TEST(OrientedBoxTest, RayRespectsMaxDistanceAndDirection) {
  EXPECT_FALSE(UnitBox().IntersectRay({-5, 0, 0}, {1, 0, 0}, 3.99f));
  EXPECT_TRUE(UnitBox().IntersectRay({-5, 0, 0}, {1, 0, 0}, 4.0f));
  EXPECT_FALSE(UnitBox().IntersectRay({-5, 0, 0}, {-1, 0, 0}, MathF::Infinity));  // behind
}

TEST(OrientedBoxTest, RayNormalFollowsTheFaceItEnters) {
  struct Case {
    Vector3 origin, direction, normal;
  };
  const Case cases[] = {
      {{0, 5, 0}, {0, -1, 0}, {0, 1, 0}},
      {{0, -5, 0.5f}, {0, 1, 0}, {0, -1, 0}},
      {{5, 0.2f, 0}, {-1, 0, 0}, {1, 0, 0}},
      {{0, 0, -5}, {0, 0, 1}, {0, 0, -1}},
      // Through the x slab at t = 0.5, the z slab only at t = 4/3: the z face it is.
      {{-1.5f, 0.5f, -3}, Vector3{1, 0, 1.5f}.Normalized(), {0, 0, -1}},
  };
  for (const Case& c : cases) {
    auto hit = UnitBox().IntersectRay(c.origin, c.direction, MathF::Infinity);
    ASSERT_TRUE(hit.has_value()) << ::testing::PrintToString(c.origin);
    ExpectNear(hit->normal, c.normal);
  }
}

struct SweepCase {
  const char* name;
  Vector3 origin, direction;
  float distance;
  Vector3 point, normal;
};

// A sphere of radius 0.5 against the 2 x 2 x 2 box.
const SweepCase kSweeps[] = {
    // Face: the centre stops one radius short of the face, 5 - 1 - 0.5 away.
    {"face", {0, 0, -5}, {0, 0, 1}, 3.5f, {0, 0, -1}, {0, 0, -1}},
    // Edge x = 1, y = 1 (along z), passed 0.3 outside the side face: contact where
    // 0.3^2 + (y - 1)^2 = 0.5^2, so y = 1.4, after 3.6; normal (0.3, 0.4, 0) / 0.5.
    {"edge", {1.3f, 5, 0}, {0, -1, 0}, 3.6f, {1, 1, 0}, {0.6f, 0.8f, 0}},
    // Straight at the corner along the diagonal: 4 sqrt(3) to the corner, less the radius.
    {"corner on the diagonal",
     {5, 5, 5},
     Vector3{-1, -1, -1}.Normalized(),
     4 * kSqrt3 - 0.5f,
     {1, 1, 1},
     {1 / kSqrt3, 1 / kSqrt3, 1 / kSqrt3}},
    // Down past the corner column, 0.3 outside in x and z: 0.18 + (y - 1)^2 = 0.25.
    {"corner from above",
     {1.3f, 5, 1.3f},
     {0, -1, 0},
     5 - 1 - std::sqrt(0.07f),
     {1, 1, 1},
     {0.6f, std::sqrt(0.07f) / 0.5f, 0.6f}},
};

TEST(OrientedBoxTest, SphereSweepStopsShortOfFaceEdgeAndCorner) {
  for (const SweepCase& c : kSweeps) {
    auto hit = UnitBox().SweepSphere(c.origin, 0.5f, c.direction, MathF::Infinity);
    ASSERT_TRUE(hit.has_value()) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    ExpectNear(hit->point, c.point);
    ExpectNear(hit->normal, c.normal);
  }
}

TEST(OrientedBoxTest, SphereSweepIsTheSameForAMovedAndTurnedBox) {
  // Every case again with the whole scene turned 30 degrees about y and moved.
  const Quaternion turn = Quaternion::AngleAxis(30, Vector3::Up());
  const Vector3 shift{4, -2, 7};
  const OrientedBox box{shift, turn, {1, 1, 1}};
  for (const SweepCase& c : kSweeps) {
    auto hit = box.SweepSphere(shift + turn * c.origin, 0.5f, turn * c.direction, MathF::Infinity);
    ASSERT_TRUE(hit.has_value()) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    ExpectNear(hit->point, shift + turn * c.point);
    ExpectNear(hit->normal, turn * c.normal);
  }
}

TEST(OrientedBoxTest, SphereSweepMissesPastTheRoundedCorner) {
  // 0.4 outside in x and z is 0.566 from the corner column: more than the radius, though
  // well inside the box grown by the radius on every side.
  EXPECT_FALSE(UnitBox().SweepSphere({1.4f, 5, 1.4f}, 0.5f, {0, -1, 0}, MathF::Infinity));
  EXPECT_FALSE(UnitBox().SweepSphere({1.51f, 5, 0}, 0.5f, {0, -1, 0}, MathF::Infinity));
}

TEST(OrientedBoxTest, SphereSweepRespectsMaxDistance) {
  EXPECT_FALSE(UnitBox().SweepSphere({0, 0, -5}, 0.5f, {0, 0, 1}, 3.49f));
  EXPECT_TRUE(UnitBox().SweepSphere({0, 0, -5}, 0.5f, {0, 0, 1}, 3.5f));
  EXPECT_FALSE(UnitBox().SweepSphere({0, 0, -5}, 0.5f, {0, 0, -1}, MathF::Infinity));
}

TEST(OrientedBoxTest, SphereSweepStartingInContactReportsDistanceZeroAtTheOrigin) {
  auto hit = UnitBox().SweepSphere({1.2f, 0, 0}, 0.5f, {0, 0, 1}, MathF::Infinity);
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->distance, 0.0f);
  ExpectNear(hit->point, {1.2f, 0, 0});
  ExpectNear(hit->normal, {0, 0, -1});
}

TEST(OrientedBoxTest, ZeroRadiusSweepActsLikeARay) {
  auto sweep = Diamond().SweepSphere({-5, 0, 0.5f}, 0.0f, {1, 0, 0}, MathF::Infinity);
  auto ray = Diamond().IntersectRay({-5, 0, 0.5f}, {1, 0, 0}, MathF::Infinity);
  ASSERT_TRUE(sweep && ray);
  EXPECT_NEAR(sweep->distance, ray->distance, 1e-4f);
  ExpectNear(sweep->point, ray->point);
  ExpectNear(sweep->normal, ray->normal);
}

TEST(OrientedBoxTest, SphereTouchingACorner) {
  // (2, 2, 2) is sqrt(3) from the corner (1, 1, 1).
  EXPECT_TRUE(UnitBox().OverlapsSphere({2, 2, 2}, kSqrt3 + 1e-3f));
  EXPECT_FALSE(UnitBox().OverlapsSphere({2, 2, 2}, kSqrt3 - 1e-3f));
  // The diamond's corner reaches x = sqrt(2); an unturned box would stop at 1.
  EXPECT_TRUE(Diamond().OverlapsSphere({1.5f, 0, 0}, 0.1f));
  EXPECT_FALSE(Diamond().OverlapsSphere({1.5f, 0, 0}, 0.08f));
  EXPECT_TRUE(UnitBox().OverlapsSphere({0.2f, 0.3f, 0}, 0.0f));  // centre inside
}

TEST(OrientedBoxTest, ContainsAndClosestPointWorkInTheBoxFrame) {
  EXPECT_TRUE(Diamond().Contains({1.4f, 0, 0}));
  EXPECT_FALSE(Diamond().Contains({0.8f, 0, 0.8f}));  // inside the unturned box only
  ExpectNear(Diamond().ClosestPoint({3, 0, 0}), {kSqrt2, 0, 0});
  EXPECT_NEAR(Diamond().SqrDistance({3, 0, 0}), (3 - kSqrt2) * (3 - kSqrt2), 1e-4f);
}

TEST(OrientedBoxTest, WorldBoundsHoldTheTurnedBox) {
  const Bounds b = Diamond({1, 2, 3}).WorldBounds();
  ExpectNear(b.center, {1, 2, 3});
  ExpectNear(b.extents, {kSqrt2, 1, kSqrt2});
}

struct OverlapCase {
  const char* name;
  OrientedBox other;
  bool overlaps;
};

TEST(OrientedBoxTest, SeparatingAxisTest) {
  const Quaternion aboutZ = Quaternion::AngleAxis(45, Vector3::Forward());
  const Quaternion aboutX = Quaternion::AngleAxis(45, Vector3::Right());
  const OverlapCase cases[] = {
      {"apart on x", {{2.1f, 0, 0}, Quaternion::Identity(), {1, 1, 1}}, false},
      {"touching faces", {{2, 0, 0}, Quaternion::Identity(), {1, 1, 1}}, true},
      {"diamond corner inside", Diamond({2.35f, 0, 0}), true},  // reaches x = 0.936
      {"diamond corner outside", Diamond({2.45f, 0, 0}), false},
      // The world boxes around these overlap. The diamond's face towards the origin lies
      // 1 from its centre; the corner (1, _, 1) is sqrt(2) (from (2, 2)) or 0.85 (from
      // (1.6, 1.6)) away along its normal.
      {"diamond face off the corner", Diamond({2, 0, 2}), false},
      {"diamond face over the corner", Diamond({1.6f, 0, 1.6f}), true},
      {"inside", {{0.1f, 0.2f, 0}, aboutX, {0.2f, 0.2f, 0.2f}}, true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(UnitBox().Overlaps(c.other), c.overlaps) << c.name;
    EXPECT_EQ(c.other.Overlaps(UnitBox()), c.overlaps) << c.name << " (swapped)";
  }

  // Only an edge-edge axis separates these: a box turned about z shows a ridge along z at
  // height sqrt(2); one turned about x above it shows a ridge along x at y - sqrt(2). The
  // ridges cross, so they touch at y = 2 sqrt(2) = 2.83, while every face axis overlaps.
  const OrientedBox lower{{0, 0, 0}, aboutZ, {1, 1, 1}};
  EXPECT_FALSE(lower.Overlaps({{0, 2.9f, 0}, aboutX, {1, 1, 1}}));
  EXPECT_TRUE(lower.Overlaps({{0, 2.75f, 0}, aboutX, {1, 1, 1}}));
}

}  // namespace
}  // namespace engine
