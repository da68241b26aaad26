#include "app/simulate/RecordingPlayback.h"

#include <cmath>
#include <string>

#include "engine/io/AtomicFile.h"

namespace app {
namespace {

// A recording file is small; anything near this is not one of ours.
constexpr size_t kMaxRecordingFileBytes = size_t{16} << 20;
constexpr int kFrameNumberPeriod = 1 << 16;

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
  long long base = 0;
  long long previous = 0;
  for (size_t i = 0; i < recording.frames.size(); ++i) {
    const auto& samples = recording.frames[i];
    if (samples.empty()) continue;
    // Frames only grow; a number that does not is the counter wrapping round.
    long long frame = base + samples.front().frame;
    while (frame <= previous) {
      base += kFrameNumberPeriod;
      frame += kFrameNumberPeriod;
    }
    if (frame > 1'000'000'000) {
      return engine::Fail("frame message " + std::to_string(i) + ": the recording is too long");
    }
    previous = frame;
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
  auto found = frames_.find(k);
  return found == frames_.end() ? std::vector<engine::Touch>{} : found->second;
}

}  // namespace app
