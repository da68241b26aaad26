/*
 * Stores tiles sparsely, one hash map entry per occupied cell, and converts between cell, local
 * and world coordinates. SetTile and RefreshTile query the tile through AskTile and keep a copy of
 * its answer in the cell. The per-cell getters read that copy, so a change to a shared tile asset
 * shows only after a refresh or a new placement. The bounds are kept beside the cells: placing
 * grows them, emptying a cell leaves them alone, and only ClearAllTiles and CompressBounds shrink
 * them.
 */
#include "engine/tilemap/Tilemap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"

namespace engine {
namespace {

// With every coordinate within 2^20 of zero, the exclusive upper corner is at most 2^20 + 1 and a
// bounds side at most 2^21 + 1, which fits an int.
bool CellInRange(Vector3Int cell) {
  auto inRange = [](int v) {
    return v >= -Tilemap::kMaxCellCoordinate && v <= Tilemap::kMaxCellCoordinate;
  };
  return inRange(cell.x) && inRange(cell.y) && inRange(cell.z);
}

// Cell order: x fastest, then y, then z.
bool CellOrderLess(Vector3Int a, Vector3Int b) {
  if (a.z != b.z) return a.z < b.z;
  if (a.y != b.y) return a.y < b.y;
  return a.x < b.x;
}

}  // namespace

Quaternion Tilemap::FlatRotation() { return Quaternion::Euler(90.0f, 0.0f, 0.0f); }

void Tilemap::LayFlat() { GetTransform().SetRotation(FlatRotation()); }

Matrix4x4 Tilemap::CellRotation(float zDegrees) {
  // Whole quarter turns take exact table values: 450 gives turns 5 and quarter 1, so the x axis
  // becomes (0, 1, 0) and the y axis (-1, 0, 0).
  const float turns = zDegrees / 90.0f;
  if (std::isfinite(turns) && turns == std::round(turns)) {
    static constexpr float kCos[] = {1.0f, 0.0f, -1.0f, 0.0f};
    static constexpr float kSin[] = {0.0f, 1.0f, 0.0f, -1.0f};
    // fmod comes before the cast so that a huge angle still fits an int. Adding 4 brings negative
    // turns into 0..3: -90 gives -1, then 3.
    const int quarter = ((static_cast<int>(std::fmod(turns, 4.0f)) % 4) + 4) % 4;
    Matrix4x4 m = Matrix4x4::Identity();
    m.SetColumn(0, Vector3{kCos[quarter], kSin[quarter], 0.0f});
    m.SetColumn(1, Vector3{-kSin[quarter], kCos[quarter], 0.0f});
    return m;
  }
  return Matrix4x4::Rotate(Quaternion::Euler(0.0f, 0.0f, zDegrees));
}

void Tilemap::SetCellSize(Vector3 size) {
  // Written as a negated "all positive" test so NaN is refused too, since it fails every
  // comparison. LocalToCellInterpolated divides by these values, so a zero must never be stored.
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x) ||
      !std::isfinite(size.y) || !std::isfinite(size.z)) {
    Log::Warning("tile map '" + GetGameObject().Name() +
                 "': cell size must be positive in x, y and z; keeping the old size");
    return;
  }
  cellSize_ = size;
}

Vector3 Tilemap::CellToLocal(Vector3Int cell) const {
  return CellToLocalInterpolated(ToVector3(cell));
}

Vector3 Tilemap::CellToLocalInterpolated(Vector3 cellPosition) const {
  return Vector3::Scale(cellPosition, cellSize_);
}

Vector3Int Tilemap::LocalToCell(Vector3 local) const {
  const Vector3 c = LocalToCellInterpolated(local);
  // With a cell width of 2, local x -0.5 becomes -0.25 and floors to cell -1; truncation would put
  // it in cell 0.
  return {FloorToInt(c.x), FloorToInt(c.y), RoundToInt(c.z)};
}

Vector3 Tilemap::LocalToCellInterpolated(Vector3 local) const {
  return {local.x / cellSize_.x, local.y / cellSize_.y, local.z / cellSize_.z};
}

Vector3 Tilemap::LocalToWorld(Vector3 local) const { return GetTransform().TransformPoint(local); }

Vector3 Tilemap::WorldToLocal(Vector3 world) const {
  return GetTransform().InverseTransformPoint(world);
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const { return LocalToWorld(CellToLocal(cell)); }

Vector3Int Tilemap::WorldToCell(Vector3 world) const { return LocalToCell(WorldToLocal(world)); }

Vector3 Tilemap::GetCellCenterLocal(Vector3Int cell) const {
  // Cell (2, 1, 0) with cell size (2, 2, 1) has its centre at (5, 3, 0).
  return CellToLocalInterpolated(ToVector3(cell) + Vector3{0.5f, 0.5f, 0.0f});
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  return LocalToWorld(GetCellCenterLocal(cell));
}

Tilemap::Cell* Tilemap::FindCell(Vector3Int cell) {
  auto found = cells_.find(cell);
  return found == cells_.end() ? nullptr : &found->second;
}

const Tilemap::Cell* Tilemap::FindCell(Vector3Int cell) const {
  auto found = cells_.find(cell);
  return found == cells_.end() ? nullptr : &found->second;
}

TileData Tilemap::AskTile(Vector3Int cell, const TileBase& tile) const {
  TileData data;
  tile.GetTileData(cell, *this, data);
  return data;
}

void Tilemap::IncludeInBounds(Vector3Int cell) {
  // Any side of zero or less means the box is still empty, so it starts at this cell instead of
  // being merged with the origin.
  if (bounds_.size.x <= 0 || bounds_.size.y <= 0 || bounds_.size.z <= 0) {
    bounds_ = {cell, Vector3Int::One()};
    return;
  }
  // The upper corner is exclusive, hence the extra one: a box around (0, 0, 0) that takes in (3,
  // -1, 0) runs from (0, -1, 0) to (4, 1, 1).
  bounds_ = BoundsInt::FromMinMax(Vector3Int::Min(bounds_.min(), cell),
                                  Vector3Int::Max(bounds_.max(), cell + Vector3Int::One()));
}

void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<const TileBase> tile) {
  // Emptying comes before the range check, so clearing a cell outside the range is a silent no-op.
  // The bounds keep their size.
  if (!tile) {
    cells_.erase(cell);
    return;
  }
  if (!CellInRange(cell)) {
    Log::Warning("tile map '" + GetGameObject().Name() + "': cell (" + std::to_string(cell.x) +
                 ", " + std::to_string(cell.y) + ", " + std::to_string(cell.z) +
                 ") is out of range; tile '" + tile->Name() + "' not placed");
    return;
  }
  // Stored before asking, so a tile that looks at the map sees itself in place.
  const TileBase& asset = *tile;
  cells_[cell] = Cell{std::move(tile), TileData{}};
  IncludeInBounds(cell);
  TileData data = AskTile(cell, asset);
  // Looked up again rather than held across the call to the tile, as a change to the map meanwhile
  // could remove the entry.
  if (Cell* stored = FindCell(cell)) stored->data = std::move(data);
}

std::shared_ptr<const TileBase> Tilemap::GetTile(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->tile : nullptr;
}

void Tilemap::ClearAllTiles() {
  cells_.clear();
  bounds_ = BoundsInt{};
}

void Tilemap::RefreshTile(Vector3Int cell) {
  Cell* found = FindCell(cell);
  if (!found) return;
  const std::shared_ptr<const TileBase> tile = found->tile;  // kept alive while it is asked
  TileData fresh = AskTile(cell, *tile);
  found = FindCell(cell);
  // The answer is dropped if the cell was emptied or given another tile while the old one was
  // being asked.
  if (!found || found->tile != tile) return;
  found->data.sprite = std::move(fresh.sprite);
  found->data.colliderType = fresh.colliderType;
}

void Tilemap::RefreshAllTiles() {
  // Walks a copied list, so the map's entries are not being iterated while tiles run; a cell
  // emptied on the way is skipped by RefreshTile.
  for (const Vector3Int& cell : OccupiedCells()) RefreshTile(cell);
}

int Tilemap::GetUsedTilesCount() const {
  std::unordered_set<const TileBase*> distinct;
  // Distinct means distinct objects: two assets with the same name count as two.
  for (const auto& [cell, stored] : cells_) distinct.insert(stored.tile.get());
  return static_cast<int>(distinct.size());
}

std::vector<std::shared_ptr<const TileBase>> Tilemap::GetUsedTiles() const {
  std::vector<std::shared_ptr<const TileBase>> used;
  std::unordered_set<const TileBase*> seen;
  for (const Vector3Int& cell : OccupiedCells()) {
    const Cell& stored = cells_.at(cell);
    // insert reports true only for the first sighting, which keeps the assets in order of first
    // use.
    if (seen.insert(stored.tile.get()).second) used.push_back(stored.tile);
  }
  return used;
}

std::vector<Vector3Int> Tilemap::OccupiedCells() const {
  std::vector<Vector3Int> cells;
  cells.reserve(cells_.size());
  for (const auto& [cell, stored] : cells_) cells.push_back(cell);
  // The hash map's own order is unspecified; sorting gives callers the same order for the same set
  // of cells.
  std::sort(cells.begin(), cells.end(), CellOrderLess);
  return cells;
}

void Tilemap::CompressBounds() {
  // Reset first, because IncludeInBounds can only grow the box. The hash order does not matter to
  // a minimum and maximum.
  bounds_ = BoundsInt{};
  for (const auto& [cell, stored] : cells_) IncludeInBounds(cell);
}

std::string Tilemap::GetSprite(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->data.sprite : std::string{};
}

TileColliderType Tilemap::GetColliderType(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->data.colliderType : TileColliderType::None;
}

Matrix4x4 Tilemap::GetTransformMatrix(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->data.transform : Matrix4x4::Identity();
}

void Tilemap::SetTransformMatrix(Vector3Int cell, const Matrix4x4& transform) {
  Cell* found = FindCell(cell);
  if (!found || HasFlags(found->data.flags, TileFlags::LockTransform)) return;
  found->data.transform = transform;
}

Color Tilemap::GetColor(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->data.color : Color::White();
}

void Tilemap::SetColor(Vector3Int cell, Color color) {
  Cell* found = FindCell(cell);
  // Tiles of class Tile lock their colour by default, so their cells ignore this setter until
  // RemoveTileFlags or SetTileFlags lifts LockColor.
  if (!found || HasFlags(found->data.flags, TileFlags::LockColor)) return;
  found->data.color = color;
}

TileFlags Tilemap::GetTileFlags(Vector3Int cell) const {
  const Cell* found = FindCell(cell);
  return found ? found->data.flags : TileFlags::None;
}

void Tilemap::SetTileFlags(Vector3Int cell, TileFlags flags) {
  // Flags themselves are never locked, so a lock can be lifted at run time; the cell's current
  // colour and transform stay.
  if (Cell* found = FindCell(cell)) found->data.flags = flags;
}

void Tilemap::AddTileFlags(Vector3Int cell, TileFlags flags) {
  if (Cell* found = FindCell(cell)) found->data.flags |= flags;
}

void Tilemap::RemoveTileFlags(Vector3Int cell, TileFlags flags) {
  // Removing LockColor (1) from LockAll (3) leaves 2, LockTransform.
  if (Cell* found = FindCell(cell)) found->data.flags &= ~flags;
}

}  // namespace engine
