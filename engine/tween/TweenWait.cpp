/*
 * Builds a wait whose condition holds the tween by shared handle, null included.
 */
#include "engine/tween/TweenWait.h"

#include <functional>

namespace engine {

RoutineWait WaitForCompletion(const TweenPtr& tween) {
  std::function<bool()> done = [tween] {
    return !tween || !tween->IsActive() || tween->IsComplete();
  };
  return WaitUntil(done);
}

}  // namespace engine
