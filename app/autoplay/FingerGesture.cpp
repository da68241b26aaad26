/*
 * Plays a finger gesture back one touch per call: Tap and Drag queue the landing and moves, and
 * Next hands those out, holds on the last point, rests and lifts.
 */
#include "app/autoplay/FingerGesture.h"

#include <utility>

namespace app {

using engine::Touch;
using engine::TouchPhase;

FingerGesture FingerGesture::Tap(engine::Vector2 at) {
  FingerGesture tap;
  tap.moves_ = {Touch{0, TouchPhase::Began, at}};
  return tap;
}

FingerGesture FingerGesture::Drag(std::vector<engine::Vector2> path, std::function<bool()> arrived,
                                  int holdLimit) {
  FingerGesture drag;
  for (size_t i = 0; i < path.size(); ++i) {
    drag.moves_.push_back(Touch{0, i == 0 ? TouchPhase::Began : TouchPhase::Moved, path[i]});
  }
  drag.arrived_ = std::move(arrived);
  drag.holdLimit_ = holdLimit;
  drag.rest_ = kRestFrames;
  return drag;
}

std::optional<Touch> FingerGesture::Next() {
  if (done_ || moves_.empty()) {
    done_ = true;
    return std::nullopt;
  }
  if (next_ < moves_.size()) return moves_[next_++];
  Touch last = moves_.back();
  // `arrived_` is asked again during the rest, so if it turns false the hold resumes; `held_` is
  // not reset, which caps all holding together at `holdLimit_` frames.
  if (arrived_ && held_ < holdLimit_ && !arrived_()) {
    ++held_;
    last.phase = TouchPhase::Stationary;
    return last;
  }
  if (rest_ > 0) {
    --rest_;
    last.phase = TouchPhase::Stationary;
    return last;
  }
  done_ = true;
  last.phase = TouchPhase::Ended;
  return last;
}

}  // namespace app
