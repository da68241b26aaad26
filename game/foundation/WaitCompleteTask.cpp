/*
 * Polls a condition frame by frame on the routine's own copies of both functions, skipping an
 * empty end action.
 */
#include "game/foundation/WaitCompleteTask.h"

#include "engine/routine/RoutineWait.h"

namespace game {

engine::Routine WaitCompleteTask::DoCallWait(std::function<bool()> checkFunc, std::function<void()> endFunc) {
  while (!checkFunc()) co_await engine::NextFrame();
  if (endFunc) endFunc();
}

}  // namespace game
