#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/tilemap/TileFlags.h"

namespace engine {

// Which collision shape a cell gets.
enum class TileColliderType { None, Sprite, Grid };

// What a tile asks the tile map to store and draw for one cell.
struct TileData {
  std::string sprite;  // sprite id; empty draws nothing
  Color color = Color::White();
  Matrix4x4 transform = Matrix4x4::Identity();  // cell-local placement (rotation, offset)
  TileFlags flags = TileFlags::None;
  TileColliderType colliderType = TileColliderType::None;
};

}  // namespace engine
