#include "game/Game.h"

namespace game {

const char* Version() { return kVersion; }

}  // namespace game
