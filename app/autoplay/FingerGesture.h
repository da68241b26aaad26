#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/input/TouchDevice.h"
#include "engine/math/Vector2.h"

namespace app {

// One gesture of finger 0, frame by frame: a tap, or a drag through screen points at the
// finger's pace that may stay on its last point until something has happened, rests a
// moment (so the lift is no flick) and lifts.
class FingerGesture {
 public:
  // Frames the finger rests before it lifts after a drag.
  static constexpr int kRestFrames = 3;

  static FingerGesture Tap(engine::Vector2 at);
  // `path` holds at least one point; the finger lands on the first. With `arrived`, it
  // stays on the last point until that holds, at most `holdLimit` frames.
  static FingerGesture Drag(std::vector<engine::Vector2> path, std::function<bool()> arrived = {},
                            int holdLimit = 0);

  // The touch of this frame; none once the finger has lifted.
  std::optional<engine::Touch> Next();
  bool Done() const { return done_; }

 private:
  std::vector<engine::Touch> moves_;  // landing and moving
  std::function<bool()> arrived_;
  int holdLimit_ = 0;
  int rest_ = 0;
  size_t next_ = 0;
  int held_ = 0;
  bool done_ = false;
};

}  // namespace app
