/*
 * Builds the wait values a routine hands to co_await, each filled with a frame count, a time limit
 * or a condition.
 */
#include "engine/routine/RoutineWait.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The cheap checks come first, so the condition is polled only when it is the sole part; a wait
// without one yields false.
bool RoutineWait::HoldsAtOnce() const {
  return frames <= 0 && !seconds.has_value() && until && until();
}

RoutineWait NextFrame() { return WaitFrames(1); }

RoutineWait WaitFrames(int frames) {
  // The constant condition makes HoldsAtOnce true; with an empty one the routine would suspend
  // until the next stage.
  if (frames <= 0) return RoutineWait{0, std::nullopt, [] { return true; }};
  return RoutineWait{frames, std::nullopt, {}};
}

RoutineWait WaitSeconds(float seconds) {
  // NaN would never come due; treat it like no wait.
  const double s = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
  // Even 0 seconds is a set limit, so HoldsAtOnce stays false and the routine suspends.
  return RoutineWait{0, s, {}};
}

RoutineWait WaitUntil(std::function<bool()> condition) {
  if (!condition) {
    Log::Error("WaitUntil: the condition is empty; not waiting");
    return RoutineWait{0, std::nullopt, [] { return true; }};
  }
  return RoutineWait{0, std::nullopt, std::move(condition)};
}

RoutineWait WaitWhile(std::function<bool()> condition) {
  if (!condition) {
    Log::Error("WaitWhile: the condition is empty; not waiting");
    return RoutineWait{0, std::nullopt, [] { return true; }};
  }
  return RoutineWait{0, std::nullopt, [c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
