#pragma once

#include <algorithm>
#include <string>

namespace app {

// The page's frame times since Begin, for the browser bench: the world's frame (logic) and
// the drawing (draw list and WebGL calls, as the CPU sees them), in milliseconds.
class FrameTimes {
 public:
  void Begin(double nowMs) {
    *this = FrameTimes();
    beganMs_ = nowMs;
  }
  void Add(double logicMs, double drawMs) {
    ++frames_;
    logicMs_ += logicMs;
    drawMs_ += drawMs;
    worstLogicMs_ = std::max(worstLogicMs_, logicMs);
  }
  // {"frames", "seconds", "fps", "logicMs", "worstLogicMs", "drawMs"} as JSON.
  std::string Report(double nowMs) const {
    const double seconds = (nowMs - beganMs_) / 1000.0;
    const double n = frames_ > 0 ? frames_ : 1;
    return "{\"frames\":" + std::to_string(frames_) + ",\"seconds\":" + std::to_string(seconds) +
           ",\"fps\":" + std::to_string(seconds > 0 ? frames_ / seconds : 0.0) +
           ",\"logicMs\":" + std::to_string(logicMs_ / n) +
           ",\"worstLogicMs\":" + std::to_string(worstLogicMs_) +
           ",\"drawMs\":" + std::to_string(drawMs_ / n) + "}";
  }

 private:
  double beganMs_ = 0.0;
  int frames_ = 0;
  double logicMs_ = 0.0;
  double worstLogicMs_ = 0.0;
  double drawMs_ = 0.0;
};

}  // namespace app
