#pragma once

#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "game/rail/RailTilemap.h"

namespace app {

// Ways along a stage's rails, cell by cell, the way a car can run them: from cell to
// cell only where both pieces lead to each other, never turning back within a cell, and
// through a junction only between its stem and a branch.
class RailRoutes {
 public:
  explicit RailRoutes(const game::RailTilemap& rail) : rail_(rail) {}

  // The shortest way from `from` to `to`, both included, over rail cells in view that
  // `open` lets through (the two ends need not be open); empty when there is none.
  std::vector<engine::Vector3Int> Find(engine::Vector3Int from, engine::Vector3Int to,
                                       const std::function<bool(engine::Vector3Int)>& open) const;

  // The rail centre of a cell in the world.
  engine::Vector3 Center(engine::Vector3Int cell) const;
  // The cell a world point stands on.
  engine::Vector3Int CellOf(engine::Vector3 world) const { return rail_.GetLocalLocation(world); }

 private:
  // The steps out of a cell entered by `entry` (a zero step: not entered, standing on it).
  std::vector<engine::Vector3Int> Exits(engine::Vector3Int cell, engine::Vector3Int entry) const;

  const game::RailTilemap& rail_;
};

}  // namespace app
