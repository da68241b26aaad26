/*
 * Checks how UnwrapFrameNumbers turns the 16-bit frame numbers of a recording into a running
 * 64-bit tick count, with one result per message. A number that is not greater than the one before
 * it starts another turn of 65536, and an empty message repeats the last count.
 */
#include "game/input/ReplayFrameNumbers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

struct FrameNumberCase {
  const char* name;
  std::vector<std::vector<std::uint16_t>> stored;  // per message, the samples' frame numbers
  std::vector<std::int64_t> unwrapped;
};

void PrintTo(const FrameNumberCase& c, std::ostream* os) { *os << c.name; }

class ReplayFrameNumbersTest : public testing::TestWithParam<FrameNumberCase> {};

TEST_P(ReplayFrameNumbersTest, CountOnAsTheReplayDoes) {
  ReplayRecording recording;
  for (const auto& message : GetParam().stored) {
    std::vector<ReplayData> samples;
    // Only the frame number differs between samples; the other fields hold the same filler in each
    // case.
    for (std::uint16_t frame : message) samples.push_back(ReplayData{frame, 0, 1, 0.0f, 0.0f});
    recording.frames.push_back(samples);
  }
  EXPECT_EQ(UnwrapFrameNumbers(recording), GetParam().unwrapped);
}

// Worked through: 65530 then 3 is a drop, so 65536 + 3 = 65539; 3515 rises again and stays in that
// turn, 65536 + 3515 = 69051.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFrameNumbersTest,
    testing::Values(
        FrameNumberCase{"AscendingAsStored", {{1}, {2}, {40}}, {1, 2, 40}},
        FrameNumberCase{"ADropIsTheCounterWrapping", {{65530}, {3}, {3515}}, {65530, 65539, 69051}},
        FrameNumberCase{"TheSameNumberAgainIsTheNextTurn", {{7}, {7}}, {7, 65543}},
        FrameNumberCase{"AStoredZeroFirstIsTick65536", {{0}}, {65536}},
        FrameNumberCase{"EveryDropIsAnotherTurn", {{5}, {3}, {1}}, {5, 65539, 131073}},
        FrameNumberCase{"AnEmptyMessageKeepsTheNumberBefore", {{9}, {}, {10}}, {9, 9, 10}}),
    [](const testing::TestParamInfo<FrameNumberCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game
