#include "app/desktop/FramePacer.h"

#include <algorithm>

namespace app {

double FramePacer::Period(int targetFrameRate) {
  // As the engine's clock does, no target means 30 frames a second.
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 30);
}

float FramePacer::BeginFrame(double now, int targetFrameRate) {
  const double period = Period(targetFrameRate);
  const double delta = started_ ? now - lastStart_ : period;
  // Deadlines follow each other a period apart, so the delay's overshoot does not add
  // up; after falling behind by more than a frame the schedule starts afresh.
  if (!started_ || now - due_ > period) due_ = now;
  due_ += period;
  started_ = true;
  lastStart_ = now;
  return static_cast<float>(std::clamp(delta, 0.0, static_cast<double>(kMaxDelta)));
}

double FramePacer::WaitTime(double now) const { return std::max(0.0, due_ - now); }

}  // namespace app
