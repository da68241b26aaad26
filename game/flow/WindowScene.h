#pragma once

#include <string>

#include "engine/routine/Routine.h"

namespace game {

// Loads a window scene ("StageUI", ...) over the running stage and waits until it is
// there. A window that does not load is logged, naming `stageKind` ("puzzle stage"),
// and the stage goes on without it.
engine::Routine LoadWindowScene(std::string sceneName, std::string stageKind);

}  // namespace game
