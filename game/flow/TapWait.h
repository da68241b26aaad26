#pragma once

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineWait.h"

namespace game {

// Waits until the touch service exists and reports finger 0 as Began, as `reader` sees it
// (an exclusive holder other than the reader makes it read Ended).
engine::RoutineWait WaitTouchBegan(engine::GameObject& reader);

}  // namespace game
