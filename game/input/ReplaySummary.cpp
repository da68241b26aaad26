/*
 * Turns a decoded recording into text, either as a short summary with one fact per line or as
 * indented JSON. Both functions only read the recording. They number frames differently: the
 * summary goes through UnwrapFrameNumbers, while the JSON keeps the stored counter, so the two
 * disagree once that counter has wrapped.
 */
#include "game/input/ReplaySummary.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "game/input/ReplayFrameNumbers.h"

namespace game {

std::string DescribeRecording(const ReplayRecording& recording) {
  // Only the counts of fingers 0 to 3 are printed below; a sample with a higher index is counted
  // but does not show.
  size_t perFinger[256] = {};
  for (const auto& frame : recording.frames) {
    for (const auto& s : frame) ++perFinger[s.touchIndex];
  }
  std::ostringstream out;
  out << "easy: " << (recording.easy ? "true" : "false") << '\n';
  out << "frame messages: " << recording.frames.size() << '\n';
  for (int finger = 0; finger < 4; ++finger) {
    out << "finger " << finger << ": " << perFinger[finger] << " samples\n";
  }
  // front() and back() need at least one element, so a recording without frame messages ends after
  // the finger lines.
  if (!recording.frames.empty()) {
    // As the replay counts them: the stored numbers are 16 bits and wrap round.
    const std::vector<std::int64_t> numbers = UnwrapFrameNumbers(recording);
    out << "first frame: " << numbers.front() << '\n';
    out << "last frame: " << numbers.back() << '\n';
  }
  return out.str();
}

std::string ExportRecordingJson(const ReplayRecording& recording) {
  nlohmann::json frames = nlohmann::json::array();
  for (const auto& frame : recording.frames) {
    nlohmann::json samples = nlohmann::json::array();
    for (const auto& s : frame) {
      samples.push_back({{"frame", s.frame},
                         {"touchIndex", s.touchIndex},
                         {"touchType", s.touchType},
                         {"positionX", s.positionX},
                         {"positionY", s.positionY}});
    }
    frames.push_back(std::move(samples));
  }
  // dump ends without a line break, so one is added.
  return nlohmann::json{{"easy", recording.easy}, {"frames", std::move(frames)}}.dump(2) + "\n";
}

}  // namespace game
