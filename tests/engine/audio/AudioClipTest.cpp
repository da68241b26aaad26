/*
 * Checks how an audio clip counts frames and reads its interleaved 16-bit samples as floats.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(AudioClipTest, LengthCountsFramesNotSamples) {
  const AudioClip stereo("Stereo", 22050, 2, std::vector<std::int16_t>(2 * 11025, 0));
  // 22050 samples in two channels are 11025 frames, and at 22050 frames a second that is 0.5 s.
  EXPECT_EQ(stereo.Frames(), 11025u);
  EXPECT_DOUBLE_EQ(stereo.Length(), 0.5);
  const AudioClip mono("Mono", 44100, 1, std::vector<std::int16_t>(44100 * 3, 0));
  EXPECT_DOUBLE_EQ(mono.Length(), 3.0);
}

TEST(AudioClipTest, DropsATrailingHalfFrame) {
  const AudioClip clip("Odd", 22050, 2, {1, 2, 3, 4, 5});
  EXPECT_EQ(clip.Frames(), 2u);
  EXPECT_EQ(clip.Samples().size(), 4u);
}

TEST(AudioClipTest, SamplesReadAsFloatsAndOutOfRangeReadsAsSilence) {
  const AudioClip clip("Stereo", 22050, 2, {-32768, 16384, 0, 32767});
  // Samples are divided by 32768, so the lowest value gives exactly -1 while the highest stays
  // just below 1.
  EXPECT_FLOAT_EQ(clip.SampleAt(0, 0), -1.0f);
  EXPECT_FLOAT_EQ(clip.SampleAt(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(clip.SampleAt(1, 1), 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(clip.SampleAt(2, 0), 0.0f);
  EXPECT_FLOAT_EQ(clip.SampleAt(0, 2), 0.0f);
}

}  // namespace
}  // namespace engine
