#include "game/input/ReplayFrameNumbers.h"

namespace game {

std::vector<std::int64_t> UnwrapFrameNumbers(const ReplayRecording& recording) {
  constexpr std::int64_t kPeriod = std::int64_t{1} << 16;
  std::vector<std::int64_t> numbers;
  numbers.reserve(recording.frames.size());
  std::int64_t base = 0;
  std::int64_t previous = 0;
  for (const auto& samples : recording.frames) {
    if (!samples.empty()) {
      std::int64_t frame = base + samples.front().frame;
      // Within one turn of the counter, so one more turn always lands ahead.
      if (frame <= previous) {
        base += kPeriod;
        frame += kPeriod;
      }
      previous = frame;
    }
    numbers.push_back(previous);
  }
  return numbers;
}

}  // namespace game
