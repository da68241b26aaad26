/*
 * The base tile writes nothing, so the caller's default-constructed data stands.
 */
#include "engine/tilemap/TileBase.h"

namespace engine {

void TileBase::GetTileData(Vector3Int, const Tilemap&, TileData&) const {}

}  // namespace engine
