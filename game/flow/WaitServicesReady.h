#pragma once

#include "engine/routine/Routine.h"

namespace game {

// Waits until the text table is set up, then until the UI system is. A service that does
// not exist at all (headless tools) is not waited for.
engine::Routine WaitServicesReady();

}  // namespace game
