#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// The grid marker of one rail cell inside the playable area. Both are empty until the
// marker instance has arrived.
struct RailParam {
  engine::Ref<engine::GameObject> gridSpriteOff;  // shown while the cell is free
  engine::Ref<engine::GameObject> gridSpriteOn;   // shown while a train stands on it
};

}  // namespace game
