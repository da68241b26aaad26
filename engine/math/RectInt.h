/*
 * Describes a block of grid cells by its lowest corner and its size, and walks the cells inside
 * it. The far edges are computed from corner plus size and treated as exclusive by the point test,
 * the overlap test and the cell loops, so rectangles that meet at an edge share no cell.
 */
#pragma once

#include <vector>

#include "engine/math/Vector2Int.h"

namespace engine {

// Integer rectangle of cells: min inclusive, max exclusive.
struct RectInt {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  static constexpr RectInt MinMaxRect(int xmin, int ymin, int xmax, int ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr int xMin() const { return x; }
  constexpr int yMin() const { return y; }
  constexpr int xMax() const { return x + width; }
  constexpr int yMax() const { return y + height; }
  constexpr Vector2Int position() const { return {x, y}; }
  constexpr Vector2Int size() const { return {width, height}; }
  constexpr Vector2Int min() const { return {xMin(), yMin()}; }
  constexpr Vector2Int max() const { return {xMax(), yMax()}; }

  constexpr bool Contains(Vector2Int p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  constexpr bool Overlaps(const RectInt& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  // Every cell, x fastest then y. Nothing for an empty or negative size.
  template <class Fn>
  constexpr void ForEachCell(Fn&& fn) const {
    for (int cy = yMin(); cy < yMax(); ++cy)
      for (int cx = xMin(); cx < xMax(); ++cx) fn(Vector2Int{cx, cy});
  }
  std::vector<Vector2Int> AllPositionsWithin() const {
    std::vector<Vector2Int> cells;
    // The cast makes the product size_t, so a large area is not limited by int. The sign check
    // must come first, because a negative size would convert to a huge count.
    if (width > 0 && height > 0) cells.reserve(static_cast<size_t>(width) * height);
    ForEachCell([&cells](Vector2Int c) { cells.push_back(c); });
    return cells;
  }

  constexpr bool operator==(const RectInt&) const = default;
};

}  // namespace engine
