/*
 * Turns a stored recording into lists of touches keyed by recording frame. Load reads and decodes
 * the file, then From unwraps the frame numbers and checks and converts the samples; TouchesAt
 * looks a frame up. Errors from Load start with the file name, and one bad frame refuses the whole
 * recording.
 */
#include "app/simulate/RecordingPlayback.h"

#include <cmath>
#include <string>

#include "engine/io/AtomicFile.h"
#include "game/input/ReplayFrameNumbers.h"

namespace app {
namespace {

// A recording file is small; anything near this is not one of ours.
constexpr size_t kMaxRecordingFileBytes = size_t{16} << 20;
// Far past any run; keeps the unwrapped numbers within an int.
constexpr std::int64_t kMaxRecordingFrame = 1'000'000'000;

}  // namespace

engine::Result<RecordingPlayback> RecordingPlayback::Load(const std::filesystem::path& file) {
  auto bytes = engine::ReadFileBytes(file, kMaxRecordingFileBytes);
  if (!bytes) return engine::Fail(file.string() + ": " + bytes.ErrorMessage());
  auto recording = game::DecodeRecording(*bytes);
  if (!recording) return engine::Fail(file.string() + ": " + recording.ErrorMessage());
  auto playback = From(*recording);
  if (!playback) return engine::Fail(file.string() + ": " + playback.ErrorMessage());
  return playback;
}

engine::Result<RecordingPlayback> RecordingPlayback::From(const game::ReplayRecording& recording) {
  RecordingPlayback playback;
  playback.easy_ = recording.easy;
  const std::vector<std::int64_t> numbers = game::UnwrapFrameNumbers(recording);
  for (size_t i = 0; i < recording.frames.size(); ++i) {
    const auto& samples = recording.frames[i];
    // Frames without touches get no entry, so the last key is the last frame with a sample.
    if (samples.empty()) continue;
    const std::int64_t frame = numbers[i];
    // Checked before the cast below, which would otherwise cut a large 64-bit number down to a
    // wrong int.
    if (frame > kMaxRecordingFrame) {
      return engine::Fail("frame message " + std::to_string(i) + ": the recording is too long");
    }
    // Messages with the same frame number add their touches to one list, in file order.
    auto& touches = playback.frames_[static_cast<int>(frame)];
    for (const game::ReplayData& s : samples) {
      if (!std::isfinite(s.positionX) || !std::isfinite(s.positionY)) {
        return engine::Fail("frame message " + std::to_string(i) + " (recording frame " +
                            std::to_string(frame) + "): finger " + std::to_string(s.touchIndex) +
                            " has a position that is not a number");
      }
      touches.push_back(engine::Touch{
          s.touchIndex, static_cast<engine::TouchPhase>(s.touchType), {s.positionX, s.positionY}});
    }
  }
  return playback;
}

std::vector<engine::Touch> RecordingPlayback::TouchesAt(int k) const {
  // find adds no entry for a missing frame, as operator[] would.
  auto found = frames_.find(k);
  return found == frames_.end() ? std::vector<engine::Touch>{} : found->second;
}

}  // namespace app
