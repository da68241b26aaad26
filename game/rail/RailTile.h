#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3Int.h"
#include "engine/tilemap/Tile.h"

namespace game {

// A rail piece painted on the stage's tile map. It draws like a plain sprite tile; its own
// logic is which of the eight neighbouring cells its rail leads to, read through the
// rotation at which the designer placed it.
class RailTile : public engine::Tile {
 public:
  static constexpr int NeighborCount = 8;

  enum class Neighbor : std::int32_t {
    DontCare = 0,  // no rail towards that neighbour
    This = 1,      // the rail continues there
    Junction = 2,  // a switchable branch leads there
  };

  struct TilingRule {
    std::array<Neighbor, NeighborCount> m_Neighbors{};  // all DontCare
  };

  // Row = rotation (90, 180, 270), column = neighbour index before rotation, value = the
  // index into m_Neighbors. The tile is turned counter-clockwise in the tile plane.
  static constexpr int RotatedOrMirroredIndexes[3][NeighborCount] = {
      {2, 4, 7, 1, 6, 0, 3, 5},
      {7, 6, 5, 4, 3, 2, 1, 0},
      {5, 3, 0, 6, 1, 7, 4, 2},
  };

  using engine::Tile::Tile;

  std::string m_DefaultSprite;
  // Only the first rule is ever read.
  std::vector<TilingRule> m_TilingRules;

  void GetTileData(engine::Vector3Int location, const engine::Tilemap& tilemap,
                   engine::TileData& tileData) const override;

  // Index of a neighbour offset in the unrotated frame (upper left 0 ... lower right 7).
  // Applied without checks: (0, 0) gives 3, like (-1, 0).
  static int NeighborIndex(engine::Vector3Int offset);
  static int GetRotatedIndex(int original, int rotation);

  Neighbor GetNeighborType(engine::Vector3Int offset, int angle) const;
  bool IsMovable(engine::Vector3Int offset, int angle) const;
  // The first rule names at least one junction branch.
  bool IsJunctionTile() const;
};

}  // namespace game
