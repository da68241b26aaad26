/*
 * Checks how recorded touch samples become engine touches that are looked up by frame number. From
 * converts a recording held in memory and Load starts from a file; both give a result that must be
 * Ok before the playback is read, and otherwise carries a message saying where the problem lies.
 */
#include "app/simulate/RecordingPlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app {
namespace {

using game::ReplayData;

TEST(RecordingPlaybackTest, SamplesBecomeTouchesOfTheirRecordingFrame) {
  game::ReplayRecording recording;
  recording.easy = true;
  // A sample lists frame, finger, phase, x and y, and each inner group is one frame message. {3,
  // 2, 1, 7.5, 8.5} is finger 2 in frame 3, with phase 1 read as Moved; phase 4 in the last sample
  // becomes Canceled.
  recording.frames = {{{3, 0, 0, 5.0f, 6.0f}, {3, 2, 1, 7.5f, 8.5f}}, {{4, 0, 4, 5.0f, 6.0f}}};
  auto playback = RecordingPlayback::From(recording);
  ASSERT_TRUE(playback.Ok()) << playback.ErrorMessage();
  EXPECT_TRUE(playback->Easy());
  EXPECT_EQ(playback->LastFrame(), 4);
  // A frame without samples gives an empty list, not an error.
  EXPECT_TRUE(playback->TouchesAt(2).empty());
  const auto three = playback->TouchesAt(3);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[1].fingerId, 2);
  EXPECT_EQ(three[1].phase, engine::TouchPhase::Moved);
  EXPECT_EQ(three[1].position, (engine::Vector2{7.5f, 8.5f}));
  EXPECT_EQ(playback->TouchesAt(4)[0].phase, engine::TouchPhase::Canceled);
}

TEST(RecordingPlaybackTest, FrameNumbersThatWrapRoundKeepCounting) {
  // The recorder's frame counter is 16 bits: tick 65536 is stored as 0, 65537 as 1.
  game::ReplayRecording recording;
  // A stored number that is not greater than the one before starts another round of 65536. So
  // 65535, 0, 1, 1 become 65535, 65536, 65537 and 131073.
  recording.frames = {
      {{65535, 0, 0, 1, 1}}, {{0, 0, 1, 2, 2}}, {{1, 0, 3, 2, 2}}, {{1, 1, 0, 3, 3}}};
  auto playback = RecordingPlayback::From(recording);
  ASSERT_TRUE(playback.Ok()) << playback.ErrorMessage();
  EXPECT_EQ(playback->TouchesAt(65535).size(), 1u);
  EXPECT_EQ(playback->TouchesAt(65536)[0].phase, engine::TouchPhase::Moved);
  EXPECT_EQ(playback->TouchesAt(65537)[0].phase, engine::TouchPhase::Ended);
  // The same number again is the next time round, never the same frame.
  EXPECT_EQ(playback->TouchesAt(65537 + 65536)[0].fingerId, 1);
  EXPECT_EQ(playback->LastFrame(), 65537 + 65536);
}

TEST(RecordingPlaybackTest, APositionThatIsNotANumberIsRefusedNamingTheFrame) {
  game::ReplayRecording recording;
  // The message index counts from 0 while the recording frame is the stored number, so the second
  // group is reported as message 1, frame 2.
  recording.frames = {{{1, 0, 0, 1, 1}}, {{2, 0, 1, std::numeric_limits<float>::quiet_NaN(), 1}}};
  auto playback = RecordingPlayback::From(recording);
  ASSERT_FALSE(playback.Ok());
  EXPECT_EQ(playback.ErrorMessage(),
            "frame message 1 (recording frame 2): finger 0 has a position that is not a number");
}

TEST(RecordingPlaybackTest, AFileThatIsNotARecordingIsAnErrorNamingTheFile) {
  auto missing = RecordingPlayback::Load("/nonexistent/Replay000101.dat");
  ASSERT_FALSE(missing.Ok());
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(missing.ErrorMessage().rfind("/nonexistent/Replay000101.dat: ", 0), 0u)
      << missing.ErrorMessage();
  auto text = RecordingPlayback::Load(RAILBOOK_SOURCE_DIR "/README.md");
  ASSERT_FALSE(text.Ok());
  EXPECT_NE(text.ErrorMessage().find("README.md: "), std::string::npos);
}

TEST(RecordingPlaybackTest, ReadsAReferenceRecording) {
  auto playback = RecordingPlayback::Load(RAILBOOK_FIXTURES_DIR "/replay/drag.dat");
  ASSERT_TRUE(playback.Ok()) << playback.ErrorMessage();
  EXPECT_GT(playback->LastFrame(), 0);
  int began = 0;
  // The comparison adds 1 for each touch that begins. A drag needs at least one, whatever else the
  // reference file holds.
  for (const auto& [frame, touches] : playback->Frames()) {
    for (const auto& t : touches) began += t.phase == engine::TouchPhase::Began;
  }
  EXPECT_GE(began, 1);
}

}  // namespace
}  // namespace app
