#pragma once

namespace app {

// Frame timing for the window: the measured delta of each frame and how long to wait
// so frames start at the target rate. Times are seconds on a monotonic clock, passed in
// so the arithmetic can be checked without one.
class FramePacer {
 public:
  // A stall (a dragged window, a breakpoint) counts as at most this long, so timed game
  // steps do not leap.
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  // At the start of a frame: the time since the previous frame began (one period for
  // the first frame), clamped to kMaxDelta.
  float BeginFrame(double now, int targetFrameRate);
  // After the frame's work: seconds to wait before the next frame is due (0 when late).
  double WaitTime(double now) const;

  static double Period(int targetFrameRate);

 private:
  bool started_ = false;
  double lastStart_ = 0.0;
  double due_ = 0.0;  // when the next frame should begin
};

}  // namespace app
