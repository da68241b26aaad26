#pragma once

#include <functional>

#include "engine/routine/Routine.h"

namespace game {

// A routine that checks a condition once per frame (the first time at once) and calls
// its end action once when the condition holds.
struct WaitCompleteTask {
  static engine::Routine DoCallWait(std::function<bool()> checkFunc, std::function<void()> endFunc);
};

}  // namespace game
