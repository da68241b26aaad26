#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/TouchDevice.h"
#include "game/input/ReplayFormat.h"

namespace app {

// A stored recording as touches to feed back, frame by frame. Recording frame k is the
// k-th frame after the recording began (the recorder's first tick is 1); the 16-bit
// frame numbers of long recordings are unwrapped in file order.
class RecordingPlayback {
 public:
  static engine::Result<RecordingPlayback> Load(const std::filesystem::path& file);
  // A frame with a position that is not a finite number is refused, naming the frame.
  static engine::Result<RecordingPlayback> From(const game::ReplayRecording& recording);

  bool Easy() const { return easy_; }
  // Recording frame of the last sample; 0 for a recording without touches.
  int LastFrame() const { return frames_.empty() ? 0 : frames_.rbegin()->first; }
  // The touches of recording frame k; none for frames without samples.
  std::vector<engine::Touch> TouchesAt(int k) const;
  const std::map<int, std::vector<engine::Touch>>& Frames() const { return frames_; }

 private:
  bool easy_ = false;
  std::map<int, std::vector<engine::Touch>> frames_;
};

}  // namespace app
