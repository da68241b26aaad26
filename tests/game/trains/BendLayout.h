#pragma once

// Rail layouts with one bend for train tests: a straight from x = 0 to 4 runs into the
// bend, whose last leg ends at a buffer stop; mirrored, the straight comes in from the
// right. Every cell joins the cells before and after it, nothing else.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "game/rail/RailTile.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game::train_test {

struct Bend {
  std::string name;
  // The bend's cells, the first of them next to the straight's end at x = 4.
  std::vector<engine::Vector3Int> cells;
};

inline std::ostream& operator<<(std::ostream& out, const Bend& bend) { return out << bend.name; }

// 45 degree pieces, the one-piece square corner, and a quarter turn of two 45 degree
// pieces (the loop stage's corners), each turning up and down.
inline const Bend kGentleUp{"GentleUp", {{5, 0, 0}, {6, 1, 0}, {7, 2, 0}, {8, 3, 0}}};
inline const Bend kGentleDown{"GentleDown", {{5, 4, 0}, {6, 3, 0}, {7, 2, 0}, {8, 1, 0}}};
inline const Bend kSquareUp{"SquareUp", {{5, 0, 0}, {5, 1, 0}, {5, 2, 0}, {5, 3, 0}, {5, 4, 0}}};
inline const Bend kSquareDown{"SquareDown",
                              {{5, 4, 0}, {5, 3, 0}, {5, 2, 0}, {5, 1, 0}, {5, 0, 0}}};
inline const Bend kTwoPiecesUp{"TwoPiecesUp",
                               {{5, 0, 0}, {6, 1, 0}, {6, 2, 0}, {6, 3, 0}, {6, 4, 0}}};
inline const Bend kTwoPiecesDown{"TwoPiecesDown",
                                 {{5, 4, 0}, {6, 3, 0}, {6, 2, 0}, {6, 1, 0}, {6, 0, 0}}};

// The straight comes in from the left or, mirrored, from the right.
enum class Side { FromTheLeft, FromTheRight };

// Lays a piece on each cell that joins it to the cells before and after it (and, for a
// loop, the last cell to the first), then builds the stage's rail grid.
inline void LayPath(TrainStage& stage, const std::vector<engine::Vector3Int>& cells,
                    bool loop = false) {
  const size_t count = cells.size();
  for (size_t i = 0; i < count; ++i) {
    auto tile = std::make_shared<RailTile>("Piece");
    RailTile::TilingRule rule;
    for (size_t j : {i - 1, i + 1}) {
      if (loop) j = (j + count) % count;
      if (j >= count) continue;
      const auto index = static_cast<size_t>(RailTile::NeighborIndex(cells[j] - cells[i]));
      rule.m_Neighbors[index] = RailTile::Neighbor::This;
    }
    tile->m_TilingRules.push_back(rule);
    stage.Place(cells[i], tile);
  }
  stage.Build();
}

// Places the straight and the bend on the stage and builds its rail grid; the cells in
// order along the rail.
inline std::vector<engine::Vector3Int> LayBend(TrainStage& stage, const Bend& bend, Side side) {
  std::vector<engine::Vector3Int> cells;
  for (int x = 0; x <= 4; ++x) cells.push_back({x, bend.cells.front().y, 0});
  cells.insert(cells.end(), bend.cells.begin(), bend.cells.end());
  if (side == Side::FromTheRight) {
    for (engine::Vector3Int& cell : cells) cell.x = 9 - cell.x;
  }
  LayPath(stage, cells);
  return cells;
}

// Index of the layout's cell under a point; -1 when it is none of them.
inline int CellIndexAt(const TrainStage& stage, const std::vector<engine::Vector3Int>& cells,
                       engine::Vector3 location) {
  const engine::Vector3Int cell = stage.rail->GetLocalLocation(location);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == cell) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace game::train_test
