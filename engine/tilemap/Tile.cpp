/*
 * Answers for a cell by copying the asset's own fields; position and map are ignored.
 */
#include "engine/tilemap/Tile.h"

namespace engine {

void Tile::GetTileData(Vector3Int, const Tilemap&, TileData& data) const {
  data.sprite = sprite_;
  data.color = color_;
  data.transform = transform_;
  data.flags = flags_;
  data.colliderType = colliderType_;
}

}  // namespace engine
