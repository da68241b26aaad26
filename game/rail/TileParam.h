#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "game/rail/RailTile.h"

namespace game {

// The rail tile under a point, as the rail grid reports it.
struct TileParam {
  // Empty when the cell is empty or holds another kind of tile.
  std::shared_ptr<const RailTile> tile;
  // The cell's rotation in whole degrees (truncated).
  int angle = 0;
  // World position of the cell's rail centre.
  engine::Vector3 location;
};

}  // namespace game
