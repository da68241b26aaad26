// Music and voices are shipped at a lower rate: what a child hears must come through,
// what the new rate cannot hold must not fold back, and a loop must still join.
#include "Resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Synth.h"

namespace sfx {
namespace {

std::vector<float> Tone(double hz, double seconds, int rate) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.5 * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
  }
  return samples;
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(ResampleTest, ALoopStaysTheSameToneRightAcrossTheSeam) {
  // 441 whole cycles in a one-second loop: the loop's end runs into its start.
  const std::vector<float> loop = Tone(441.0, 1.0, kRate);
  const std::vector<float> out = Resample(loop, kRate, kShippedRate, true);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(kShippedRate));
  const std::vector<float> expected = Tone(441.0, 1.0, kShippedRate);
  float worst = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i)
    worst = std::max(worst, std::abs(out[i] - expected[i]));
  EXPECT_LT(worst, 2e-3f);
  // Across the seam the step is a step of the tone, not a jump.
  const float seam = std::abs(out.front() - out.back());
  const float step = std::abs(expected.front() - expected.back());
  EXPECT_NEAR(seam, step, 2e-3f);
}

TEST(ResampleTest, AOneShotFadesAtItsEdgesInsteadOfWrappingRound) {
  // A loud end must not leak into the start of a one-shot.
  std::vector<float> clip(2205, 0.0f);
  std::fill(clip.end() - 200, clip.end(), 0.8f);
  const std::vector<float> out = Resample(clip, kRate, kShippedRate, false);
  ASSERT_EQ(out.size(), 1600u);
  EXPECT_LT(Rms(out, 0, 100), 1e-6);
  const std::vector<float> looped = Resample(clip, kRate, kShippedRate, true);
  EXPECT_GT(Rms(looped, 0, 20), 0.01);
}

struct Band {
  const char* name;
  double hz;
  double minGain;
  double maxGain;
};

void PrintTo(const Band& b, std::ostream* os) { *os << b.name; }

class ResampleBandTest : public testing::TestWithParam<Band> {};

TEST_P(ResampleBandTest, KeepsWhatTheNewRateHoldsAndDropsTheRest) {
  const std::vector<float> in = Tone(GetParam().hz, 1.0, kRate);
  const std::vector<float> out = Resample(in, kRate, kShippedRate, false);
  // Away from the edges, where the filter has the whole tone to work on.
  const double gain = Rms(out, 1000, out.size() - 1000) / Rms(in, 1000, in.size() - 1000);
  EXPECT_GE(gain, GetParam().minGain);
  EXPECT_LE(gain, GetParam().maxGain);
}

INSTANTIATE_TEST_SUITE_P(Tones, ResampleBandTest,
                         testing::Values(Band{"Bass", 55.0, 0.99, 1.01},
                                         Band{"Tune", 880.0, 0.99, 1.01},
                                         Band{"Bells", 5000.0, 0.98, 1.02},
                                         // Above 8 kHz it would come back as a false, lower tone.
                                         Band{"AboveTheNewNyquist", 9500.0, 0.0, 0.01}),
                         [](const testing::TestParamInfo<Band>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sfx
