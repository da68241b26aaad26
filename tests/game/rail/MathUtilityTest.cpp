/*
 * Pins down the numeric edges of the rail game's math helpers: clamping to segments, snapping
 * directions to grid steps, screen rectangles, ranges, angles and easing. Most tests call a static
 * function with plain numbers. The screen and camera tests first set up a world, because the
 * functions they call take neither a screen nor a camera as an argument. Ground positions use x
 * and z, while grid steps use x and y.
 */
#include "game/rail/MathUtility.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "support/CaseName.h"
#include "tests/engine/math/MathPrinters.h"

namespace game {
namespace {

using engine::Vector3;
using engine::Vector3Int;

// Compares axis by axis and prints the whole vector with each failure, since a single wrong
// component says little about where the point went.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << testing::PrintToString(actual);
  EXPECT_NEAR(actual.y, expected.y, tolerance) << testing::PrintToString(actual);
  EXPECT_NEAR(actual.z, expected.z, tolerance) << testing::PrintToString(actual);
}

TEST(MathUtilityTest, NearLocationOnLineClampsToTheSegment) {
  const Vector3 a{1, 0, 1};
  const Vector3 b{3, 0, 1};
  // The point is projected onto the segment: 1.5 of its 2 units along gives x 2.5, and the
  // distance in z is dropped. The next two points project before A and beyond B and land on the
  // ends.
  ExpectNear(MathUtility::GetNearLocationOnLine({2.5f, 0, 4}, a, b), {2.5f, 0, 1});
  ExpectNear(MathUtility::GetNearLocationOnLine({0, 0, 0}, a, b), a);
  ExpectNear(MathUtility::GetNearLocationOnLine({9, 0, 2}, a, b), b);
  ExpectNear(MathUtility::GetNearLocationOnLine({1, 0, 5}, a, b), a);  // dot 0: at A
  // Diagonal segment.
  ExpectNear(MathUtility::GetNearLocationOnLine({1, 0, 0}, {0, 0, 0}, {2, 0, 2}), {0.5f, 0, 0.5f});
}

TEST(MathUtilityTest, NearLocationOnADegenerateSegmentIsItsStart) {
  const Vector3 a{4, 0, -2};
  EXPECT_EQ(MathUtility::GetNearLocationOnLine({7, 1, 3}, a, a), a);
  // A length of 0.00005 counts as degenerate too: the answer is the start, although the point lies
  // beyond the far end.
  EXPECT_EQ(MathUtility::GetNearLocationOnLine({7, 1, 3}, a, a + Vector3{0.00005f, 0, 0}), a);
}

// The direction lies on the ground and the step on the grid, so z turns into y: {0, 0, 1} becomes
// {0, 1, 0}.
struct SnapCase {
  Vector3 direction;
  Vector3Int step;
};

void PrintTo(const SnapCase& c, std::ostream* os) {
  *os << "x " << c.direction.x << " z " << c.direction.z;
}

class NineTileDirTest : public testing::TestWithParam<SnapCase> {};

TEST_P(NineTileDirTest, SnapsToTheNearestOfTheEightSteps) {
  EXPECT_EQ(MathUtility::NineTileDir(GetParam().direction), GetParam().step);
}

// Length plays no part: {0, 0, -3} gives a single step down. The zero vector has no direction and
// falls to {1, 0, 0}. The two angles enclose 22.5 degrees, halfway between a straight and a
// diagonal step.
INSTANTIATE_TEST_SUITE_P(
    Directions, NineTileDirTest,
    testing::Values(SnapCase{{0, 0, 1}, {0, 1, 0}}, SnapCase{{1, 0, 1}, {1, 1, 0}},
                    SnapCase{{0, 0, 0}, {1, 0, 0}}, SnapCase{{1, 0, 0}, {1, 0, 0}},
                    SnapCase{{-1, 0, 0}, {-1, 0, 0}}, SnapCase{{0, 0, -3}, {0, -1, 0}},
                    SnapCase{{1, 0, -1}, {1, -1, 0}}, SnapCase{{-1, 0, -1}, {-1, -1, 0}},
                    SnapCase{{-2, 0, 2}, {-1, 1, 0}},
                    // 20 degrees stays straight, 25 snaps to the diagonal
                    SnapCase{{0.9397f, 0, 0.3420f}, {1, 0, 0}},
                    SnapCase{{0.9063f, 0, 0.4226f}, {1, 1, 0}},
                    SnapCase{{-0.9063f, 0, -0.4226f}, {-1, -1, 0}}),
    ::test::ByPrinted);

// The limit of 0.00001 itself is already outside, on both sides.
TEST(MathUtilityTest, NearlyZeroIsAnOpenInterval) {
  EXPECT_TRUE(MathUtility::IsNearlyZero(0.0f));
  EXPECT_TRUE(MathUtility::IsNearlyZero(-0.0000099f));
  EXPECT_FALSE(MathUtility::IsNearlyZero(0.00001f));
  EXPECT_FALSE(MathUtility::IsNearlyZero(-0.00001f));
}

// The size is in pixels, the expected rectangle in fractions of the screen.
struct ScreenCase {
  int width;
  int height;
  engine::Rect expected;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ShowRectTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(ShowRectTest, IsTheCentredSixteenByNinePart) {
  // GetShowRect takes no world, so this one has to be alive and have its screen size set before
  // the call.
  engine::World world;
  world.Service<engine::Screen>().SetSize(GetParam().width, GetParam().height);
  const engine::Rect r = MathUtility::GetShowRect();
  EXPECT_NEAR(r.x, GetParam().expected.x, 1e-6f);
  EXPECT_NEAR(r.y, GetParam().expected.y, 1e-6f);
  EXPECT_NEAR(r.width, GetParam().expected.width, 1e-6f);
  EXPECT_NEAR(r.height, GetParam().expected.height, 1e-6f);
}

// At 2400x1080 the full height allows a width of 1080 * 16 / 9 = 1920, which is 0.8 of the screen
// with 0.1 left on each side. At 1024x768 the width is the limit: 1024 * 9 / 16 = 576, or 0.75 of
// the height, with 0.125 above and below.
INSTANTIATE_TEST_SUITE_P(Screens, ShowRectTest,
                         testing::Values(ScreenCase{2400, 1080, {0.1f, 0.0f, 0.8f, 1.0f}},
                                         ScreenCase{1024, 768, {0.0f, 0.125f, 1.0f, 0.75f}},
                                         ScreenCase{1280, 720, {0.0f, 0.0f, 1.0f, 1.0f}},
                                         ScreenCase{
                                             720, 1280, {0.0f, 0.34179688f, 1.0f, 0.31640625f}}),
                         ::test::ByPrinted);

class ClampViewOnGroundTest : public testing::Test {
 protected:
  ClampViewOnGroundTest() {
    world_.Service<engine::Screen>().SetSize(1280, 720);
    auto& go = world_.CreateGameObject("Main Camera");
    // ClampViewOnGround is given no camera, so the tag marks this one as the main camera.
    go.SetTag("MainCamera");
    go.GetTransform().SetPosition({0, 10, 0});
    // With this view the screen's width runs along world x and its height along world z, which
    // keeps the expected values simple.
    go.GetTransform().SetEulerAngles({90, 0, 0});  // looking straight down
    auto& camera = go.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5.0f;  // 10 world units high, 17.78 wide
  }
  engine::World world_;
};

// The offset is 0.3 / 17.78 = 0.017 of the width and 0.2 / 10 = 0.02 of the height, together about
// 0.026 and so inside the radius of 0.06.
TEST_F(ClampViewOnGroundTest, KeepsAPointNearTheCentreAsItIs) {
  ExpectNear(MathUtility::ClampViewOnGround({0.3f, 0, 0.2f}, {0, 0, 0}, 0.06f), {0.3f, 0, 0.2f},
             1e-4f);
}

TEST_F(ClampViewOnGroundTest, PullsAFarPointOntoTheScreenCircle) {
  // 0.06 of the viewport width is 1.0667 world units across, 0.06 of its height 0.6 up.
  const Vector3 right = MathUtility::ClampViewOnGround({5, 0, 0}, {0, 0, 0}, 0.06f);
  ExpectNear(right, {0.06f * 17.777778f, 0, 0}, 1e-3f);
  // The point's height of 3 does not survive: the result lies on the ground at y 0.
  const Vector3 up = MathUtility::ClampViewOnGround({0, 3, 4}, {0, 0, 0}, 0.06f);
  ExpectNear(up, {0, 0, 0.6f}, 1e-3f);
}

TEST(MathUtilityTest, MapRangeClampedStaysInTheOutputRange) {
  EXPECT_FLOAT_EQ(MathUtility::MapRangeClamped(5, 0, 10, 100, 200), 150);
  EXPECT_FLOAT_EQ(MathUtility::MapRangeClamped(-5, 0, 10, 100, 200), 100);
  // The output range may run downwards; an input past the end still stops at the second output
  // value, here 100.
  EXPECT_FLOAT_EQ(MathUtility::MapRangeClamped(15, 0, 10, 200, 100), 100);
  EXPECT_FLOAT_EQ(MathUtility::MapRangeClamped(3, 2, 2, 7, 9), 7);  // empty input range
}

// With a limit of 180 the range includes -180 but not 180, so both inputs give -180. Several turns
// are removed at once: -725 + 720 = -5.
TEST(MathUtilityTest, ClampAngleWrapsIntoTheHalfOpenRange) {
  EXPECT_FLOAT_EQ(MathUtility::ClampAngle(190, 180), -170);
  EXPECT_FLOAT_EQ(MathUtility::ClampAngle(180, 180), -180);
  EXPECT_FLOAT_EQ(MathUtility::ClampAngle(-180, 180), -180);
  EXPECT_FLOAT_EQ(MathUtility::ClampAngle(-725, 180), -5);
  EXPECT_FLOAT_EQ(MathUtility::ClampAngle(45, 90), 45);
}

TEST(MathUtilityTest, InterpExpoOutReachesTheEndExactly) {
  EXPECT_FLOAT_EQ(MathUtility::InterpExpoOut(2, 6, 0), 2);
  // Halfway the curve has covered 1 - 1/32 of the distance, which gives 5.875.
  EXPECT_FLOAT_EQ(MathUtility::InterpExpoOut(2, 6, 0.5f), 2 + 4 * (1 - std::pow(2.0f, -5.0f)));
  // The power formula alone would stop at 6 - 4/1024, so the exact comparison needs the end to be
  // handled separately.
  EXPECT_EQ(MathUtility::InterpExpoOut(2, 6, 1), 6);
}

}  // namespace
}  // namespace game
