#pragma once

#include <string>
#include <utility>

#include "engine/math/Vector3Int.h"
#include "engine/tilemap/TileData.h"

namespace engine {

class Tilemap;

// A tile asset: shared by every cell that shows it, so it holds no per-cell state. The
// tile map asks it for a cell's data when the tile is placed or refreshed.
class TileBase {
 public:
  explicit TileBase(std::string name = {}) : name_(std::move(name)) {}
  virtual ~TileBase() = default;
  TileBase(const TileBase&) = delete;
  TileBase& operator=(const TileBase&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Fills `data` for the cell at `position`; `data` arrives default-constructed. The base
  // leaves it so (no sprite, white, identity, no flags).
  virtual void GetTileData(Vector3Int position, const Tilemap& tilemap, TileData& data) const;

 private:
  std::string name_;
};

}  // namespace engine
