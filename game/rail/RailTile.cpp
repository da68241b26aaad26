/*
 * Tells where a rail piece leads: a grid offset becomes a neighbour index, a table takes back the
 * tile's rotation, and the first tiling rule gives the kind. A tile without rules leads nowhere.
 */
#include "game/rail/RailTile.h"

#include <algorithm>

namespace game {

void RailTile::GetTileData(engine::Vector3Int location, const engine::Tilemap& tilemap,
                           engine::TileData& tileData) const {
  engine::Tile::GetTileData(location, tilemap, tileData);
  tileData.sprite = m_DefaultSprite;
}

int RailTile::NeighborIndex(engine::Vector3Int offset) {
  int index = offset.x + 1 + (1 - offset.y) * 3;
  // The centre cell has no entry, so the indexes after it move down by one: (1, 0) gives 5, then
  // 4.
  if (index >= 4) --index;
  return index;
}

// The index must be 0 to 7, which GetNeighborType checks first. At 90, the cell above (1) reads
// entry 4, the unturned piece's right side.
int RailTile::GetRotatedIndex(int original, int rotation) {
  switch (rotation) {
    case 90:
      return RotatedOrMirroredIndexes[0][original];
    case 180:
      return RotatedOrMirroredIndexes[1][original];
    case 270:
      return RotatedOrMirroredIndexes[2][original];
    default:
      return original;
  }
}

RailTile::Neighbor RailTile::GetNeighborType(engine::Vector3Int offset, int angle) const {
  if (m_TilingRules.empty()) return Neighbor::DontCare;
  const int index = NeighborIndex(offset);
  // Offsets come from grid steps; anything further out has no neighbour entry.
  if (index < 0 || index >= NeighborCount) return Neighbor::DontCare;
  return m_TilingRules[0].m_Neighbors[static_cast<size_t>(GetRotatedIndex(index, angle))];
}

bool RailTile::IsMovable(engine::Vector3Int offset, int angle) const {
  const Neighbor kind = GetNeighborType(offset, angle);
  return kind == Neighbor::This || kind == Neighbor::Junction;
}

bool RailTile::IsJunctionTile() const {
  if (m_TilingRules.empty()) return false;
  const auto& neighbors = m_TilingRules[0].m_Neighbors;
  return std::find(neighbors.begin(), neighbors.end(), Neighbor::Junction) != neighbors.end();
}

}  // namespace game
