#include "engine/noise/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace engine {
namespace {

// A walk over many points, off the lattice and across negative coordinates.
template <class F>
void ForSamples(F&& visit) {
  for (int i = -400; i < 400; ++i) {
    for (int j = -3; j < 3; ++j) {
      visit(static_cast<float>(i) * 0.173f + 0.01f, static_cast<float>(j) * 0.61f + 0.02f);
    }
  }
}

TEST(PerlinNoiseTest, StaysWithinZeroAndOneAndUsesMostOfThatRange) {
  float low = 1.0f;
  float high = 0.0f;
  ForSamples([&](float x, float y) {
    const float n = PerlinNoise::Noise(x, y);
    ASSERT_GE(n, 0.0f) << x << ", " << y;
    ASSERT_LE(n, 1.0f) << x << ", " << y;
    low = std::min(low, n);
    high = std::max(high, n);
  });
  EXPECT_LT(low, 0.25f);
  EXPECT_GT(high, 0.75f);
}

TEST(PerlinNoiseTest, IsOneHalfOnTheLattice) {
  for (int x : {-300, -7, 0, 1, 5, 255, 256, 1000}) {
    for (int y : {-2, 0, 3}) {
      EXPECT_FLOAT_EQ(PerlinNoise::Noise(static_cast<float>(x), static_cast<float>(y)), 0.5f)
          << x << ", " << y;
    }
  }
}

// The wind must not jump: a small step moves the value by at most a bounded slope. The
// gradients are unit length and the fade is smooth, so the slope stays below 2 per unit.
TEST(PerlinNoiseTest, ChangesContinuouslyAcrossCellBorders) {
  constexpr float kStep = 1e-3f;
  ForSamples([&](float x, float y) {
    const float here = PerlinNoise::Noise(x, y);
    EXPECT_LE(std::fabs(PerlinNoise::Noise(x + kStep, y) - here), 2.0f * kStep) << x << ", " << y;
    EXPECT_LE(std::fabs(PerlinNoise::Noise(x, y + kStep) - here), 2.0f * kStep) << x << ", " << y;
  });
  // Right at a border the two sides meet.
  EXPECT_NEAR(PerlinNoise::Noise(2.9999f, 0.3f), PerlinNoise::Noise(3.0001f, 0.3f), 1e-3f);
}

TEST(PerlinNoiseTest, GivesTheSameValueForTheSamePointAndRepeatsEvery256Units) {
  ForSamples(
      [&](float x, float y) { EXPECT_EQ(PerlinNoise::Noise(x, y), PerlinNoise::Noise(x, y)); });
  EXPECT_NEAR(PerlinNoise::Noise(3.3f, 1.7f), PerlinNoise::Noise(3.3f + 256.0f, 1.7f), 1e-4f);
  EXPECT_NEAR(PerlinNoise::Noise(3.3f, 1.7f), PerlinNoise::Noise(3.3f - 256.0f, 1.7f - 256.0f),
              1e-4f);
}

// Along the line y = 0 (how the soft scenery samples it) the value still varies.
TEST(PerlinNoiseTest, VariesAlongTheGroundLine) {
  std::set<int> buckets;
  for (int i = 0; i < 200; ++i) {
    buckets.insert(static_cast<int>(PerlinNoise::Noise(static_cast<float>(i) * 0.37f, 0.0f) * 10));
  }
  EXPECT_GE(buckets.size(), 4u);
}

TEST(PerlinNoiseTest, PointsThatAreNotNumbersGiveOneHalf) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(PerlinNoise::Noise(nan, 0.0f), 0.5f);
  EXPECT_EQ(PerlinNoise::Noise(0.3f, inf), 0.5f);
  EXPECT_EQ(PerlinNoise::Noise(-inf, nan), 0.5f);
}

}  // namespace
}  // namespace engine
