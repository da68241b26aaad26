/*
 * Describes a box of grid cells by its lowest corner and its extent, deriving the upper corner on
 * demand. Membership tests and the cell walk share the same half-open limits, so boxes placed side
 * by side never both claim a cell.
 */
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace engine {

// Box of grid cells: min inclusive, max exclusive.
struct BoundsInt {
  Vector3Int position;
  Vector3Int size;

  // With an exclusive max, min (0,0,0) and max (2,3,1) give size (2,3,1), which is 6 cells.
  static constexpr BoundsInt FromMinMax(Vector3Int min, Vector3Int max) { return {min, max - min}; }

  constexpr int xMin() const { return position.x; }
  constexpr int yMin() const { return position.y; }
  constexpr int zMin() const { return position.z; }
  constexpr int xMax() const { return position.x + size.x; }
  constexpr int yMax() const { return position.y + size.y; }
  constexpr int zMax() const { return position.z + size.z; }
  constexpr Vector3Int min() const { return position; }
  constexpr Vector3Int max() const { return position + size; }
  constexpr Vector3 center() const {
    return {position.x + size.x * 0.5f, position.y + size.y * 0.5f, position.z + size.z * 0.5f};
  }

  constexpr bool Contains(Vector3Int p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax() && p.z >= zMin() &&
           p.z < zMax();
  }

  // Every cell, x fastest, then y, then z. Nothing for an empty or negative size.
  template <class Fn>
  constexpr void ForEachCell(Fn&& fn) const {
    for (int cz = zMin(); cz < zMax(); ++cz)
      for (int cy = yMin(); cy < yMax(); ++cy)
        for (int cx = xMin(); cx < xMax(); ++cx) fn(Vector3Int{cx, cy, cz});
  }
  std::vector<Vector3Int> AllPositionsWithin() const {
    std::vector<Vector3Int> cells;
    // The guard must come first: a negative size converted to size_t becomes huge, and reserve
    // would throw. With it, such a box gives an empty list.
    if (size.x > 0 && size.y > 0 && size.z > 0)
      cells.reserve(static_cast<size_t>(size.x) * size.y * size.z);
    ForEachCell([&cells](Vector3Int c) { cells.push_back(c); });
    return cells;
  }

  constexpr bool operator==(const BoundsInt&) const = default;
};

}  // namespace engine
