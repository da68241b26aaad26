#pragma once

#include "engine/routine/RoutineWait.h"
#include "engine/tween/Tween.h"

namespace engine {

// For routines: co_await WaitForCompletion(fade). Goes on once the tween has completed
// or has been killed (a killed tween never completes; waiting on would hang the
// routine), or at once without a tween. Pass a named handle: a temporary made inside a
// co_await operand is what GCC 12 destroys twice.
RoutineWait WaitForCompletion(const TweenPtr& tween);

}  // namespace engine
