#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/BoundsInt.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/TileData.h"
#include "engine/tilemap/TileFlags.h"

namespace engine {

// A sparse grid of tiles, placed in the world by the transform of its object.
//
// Cell (x, y, z) has its corner at (x * cellSize.x, y * cellSize.y, z * cellSize.z) in the
// map's local frame and covers the square up to the next corner in x and y; z is a layer.
// Stages lay the map flat on the ground (FlatRotation): local x is world x, local y is
// world z, and a cell step (dx, dy, 0) is the world direction (dx, 0, dy).
//
// Each cell keeps the data its tile gave when it was placed (sprite, colour, transform,
// flags, collider). The map may then change a cell's colour or transform unless the cell's
// flags lock it; a lock keeps the current value, it does not reset it.
class Tilemap final : public Component {
 public:
  // Cells further out than this are refused, so bounds arithmetic cannot overflow.
  static constexpr int kMaxCellCoordinate = 1 << 20;

  // Local x stays world x, local y turns into world z (local +z points down into the
  // ground).
  static Quaternion FlatRotation();
  // Turns the carrying object so the map lies flat; its position is kept.
  void LayFlat();
  // A cell transform turning the tile by zDegrees, from its x axis towards its y axis.
  // Multiples of 90 are built exactly: the general rotation formulas leave a quarter turn a
  // hair short of 90, which an angle truncated to whole degrees reads as 89.
  static Matrix4x4 CellRotation(float zDegrees);

  Vector3 CellSize() const { return cellSize_; }
  // Every component must be positive; anything else is refused with a warning.
  void SetCellSize(Vector3 size);

  // --- coordinates
  Vector3 CellToLocal(Vector3Int cell) const;
  // A fractional cell position (cell units) to local space.
  Vector3 CellToLocalInterpolated(Vector3 cellPosition) const;
  // The cell whose square holds the point: x and y are floored (so -0.5 is cell -1); z, the
  // layer, is rounded so a point a hair above or below the plane stays on its layer.
  Vector3Int LocalToCell(Vector3 local) const;
  Vector3 LocalToCellInterpolated(Vector3 local) const;
  Vector3 LocalToWorld(Vector3 local) const;
  Vector3 WorldToLocal(Vector3 world) const;
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3Int WorldToCell(Vector3 world) const;
  // Corner plus half a cell in x and y (not in z: the centre lies on the layer's plane).
  Vector3 GetCellCenterLocal(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;

  // --- tiles
  // Places the tile and loads the cell's data from the tile's GetTileData, discarding any
  // per-cell change made before. A null tile empties the cell.
  void SetTile(Vector3Int cell, std::shared_ptr<const TileBase> tile);
  std::shared_ptr<const TileBase> GetTile(Vector3Int cell) const;
  // Empty when the cell is empty or holds another kind of tile.
  template <class T>
  std::shared_ptr<const T> GetTile(Vector3Int cell) const {
    return std::dynamic_pointer_cast<const T>(GetTile(cell));
  }
  bool HasTile(Vector3Int cell) const { return cells_.count(cell) != 0; }
  void ClearAllTiles();
  // Asks the tile again for what it draws (sprite, collider). Colour, transform and flags
  // are the cell's own state and stay as they are.
  void RefreshTile(Vector3Int cell);
  void RefreshAllTiles();

  // Number of distinct tile assets in use, and the assets themselves (in cell order of
  // their first use).
  int GetUsedTilesCount() const;
  std::vector<std::shared_ptr<const TileBase>> GetUsedTiles() const;
  // Number of cells that hold a tile.
  int TileCount() const { return static_cast<int>(cells_.size()); }
  // The occupied cells, x fastest, then y, then z.
  std::vector<Vector3Int> OccupiedCells() const;

  // Box around every cell that has held a tile since the last compression: it grows as
  // tiles are placed and only shrinks in CompressBounds. Empty (size 0) for a new map.
  BoundsInt cellBounds() const { return bounds_; }
  // Shrinks the bounds to the cells now in use.
  void CompressBounds();

  // --- per-cell data; on an empty cell the getters give neutral values and the setters
  // do nothing.
  std::string GetSprite(Vector3Int cell) const;
  TileColliderType GetColliderType(Vector3Int cell) const;
  Matrix4x4 GetTransformMatrix(Vector3Int cell) const;  // identity when empty
  void SetTransformMatrix(Vector3Int cell, const Matrix4x4& transform);
  Color GetColor(Vector3Int cell) const;  // white when empty
  void SetColor(Vector3Int cell, Color color);
  TileFlags GetTileFlags(Vector3Int cell) const;  // None when empty
  // Replaces the cell's flags.
  void SetTileFlags(Vector3Int cell, TileFlags flags);
  void AddTileFlags(Vector3Int cell, TileFlags flags);
  void RemoveTileFlags(Vector3Int cell, TileFlags flags);

  // Calls fn(cell, const TileBase&, const TileData&) for every occupied cell in cell order.
  // fn may change the map; cells emptied meanwhile are skipped.
  template <class Fn>
  void ForEachTile(Fn&& fn) const {
    for (const Vector3Int& cell : OccupiedCells()) {
      auto found = cells_.find(cell);
      if (found == cells_.end()) continue;
      const Cell copy = found->second;  // fn may replace or remove the cell
      fn(cell, *copy.tile, copy.data);
    }
  }

  std::string TypeName() const override { return "Tilemap"; }

 private:
  struct Cell {
    std::shared_ptr<const TileBase> tile;
    TileData data;
  };

  Cell* FindCell(Vector3Int cell);
  const Cell* FindCell(Vector3Int cell) const;
  TileData AskTile(Vector3Int cell, const TileBase& tile) const;
  void IncludeInBounds(Vector3Int cell);

  Vector3 cellSize_ = Vector3::One();
  std::unordered_map<Vector3Int, Cell> cells_;
  BoundsInt bounds_;
};

}  // namespace engine
