#include "app/platform/sdl/DisjointTriangles.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace app {
namespace {

using Triangle = std::array<SDL_FPoint, 3>;

struct PairCase {
  const char* name;
  Triangle first;
  Triangle second;
  bool together;  // whether the second joins the first's run
};

class DisjointTrianglesPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(DisjointTrianglesPairTest, JoinsOnlyWhatSharesNoPixel) {
  const PairCase& c = GetParam();
  DisjointTriangles run;
  ASSERT_TRUE(run.TryAdd(c.first[0], c.first[1], c.first[2]));
  EXPECT_EQ(run.TryAdd(c.second[0], c.second[1], c.second[2]), c.together);
  EXPECT_EQ(run.Size(), c.together ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, DisjointTrianglesPairTest,
    ::testing::Values(
        // Two halves of a square, either winding: the diagonal's centres go to one.
        PairCase{
            "SharedDiagonal", {{{0, 0}, {20, 0}, {20, 20}}}, {{{0, 0}, {20, 20}, {0, 20}}}, true},
        PairCase{"SharedDiagonalOtherWinding",
                 {{{0, 0}, {20, 20}, {20, 0}}},
                 {{{0, 20}, {20, 20}, {0, 0}}},
                 true},
        // Neighbours of a fan that meet only at its centre.
        PairCase{"FanNeighbours",
                 {{{10, 10}, {20, 12}, {18, 20}}},
                 {{{10, 10}, {12, 20}, {2, 18}}},
                 true},
        PairCase{"Overlapping", {{{0, 0}, {20, 0}, {0, 20}}}, {{{5, 5}, {25, 5}, {5, 25}}}, false},
        // A shape drawn twice over itself, as a rim under its fill.
        PairCase{"SameTriangle", {{{0, 0}, {20, 0}, {0, 20}}}, {{{0, 0}, {20, 0}, {0, 20}}}, false},
        // Apart in floats, one pixel after snapping: the snapped corners decide.
        PairCase{"ApartOnlyBeforeSnapping",
                 {{{0, 0}, {10, 0}, {0, 10}}},
                 {{{5.99f, 4.99f}, {15, 4.99f}, {5.99f, 15}}},
                 false},
        PairCase{"BoxesMeetOnAPixelLine",
                 {{{0, 0}, {10, 0}, {10, 10}}},
                 {{{10, 0}, {20, 0}, {20, 10}}},
                 true},
        // Far apart: blending the empty layer between them would cost more than it saves.
        PairCase{
            "FarApart", {{{0, 0}, {4, 0}, {0, 4}}}, {{{900, 600}, {904, 600}, {900, 604}}}, false}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(DisjointTrianglesTest, RefusesFlatTrianglesAndBoundsItsRunWithinThePicture) {
  DisjointTriangles run;
  EXPECT_FALSE(run.TryAdd({0, 0}, {10, 10}, {20, 20}));
  EXPECT_FALSE(run.TryAdd({0, 0}, {0.5f, 0}, {0, 0.5f}));  // flat once snapped
  EXPECT_EQ(run.Size(), 0);
  ASSERT_TRUE(run.TryAdd({-5, 2}, {8, 2}, {8, 12}));
  ASSERT_TRUE(run.TryAdd({-5, 2}, {8, 12}, {-5, 12}));
  const SDL_Rect r = run.Bounds(6, 100);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.w, 6);
  EXPECT_EQ(r.h, 11);
  run.Clear();
  EXPECT_EQ(run.Size(), 0);
  EXPECT_EQ(run.Bounds(6, 100).w, 0);
}

}  // namespace
}  // namespace app
