/*
 * Searches the rails breadth first for the shortest run of cells between two places, treating the
 * step a cell was entered by as part of the position. Find widens the search through Exits, which
 * asks the tiles on both sides of a border whether a car may cross it. Exits looks tiles up by
 * world point, so it goes through Center. No search state outlives a call, so a route holds only
 * for the rails as they stood then.
 */
#include "app/solver/RailRoutes.h"

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>
#include <utility>

#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTile.h"

namespace app {
namespace {

using engine::Vector3Int;

// Cells and steps as map keys.
using Key = std::tuple<int, int, int>;
// Folds the entry step into one number, distinct while its x and y stay within -1 to 1: (1, 0)
// gives 3, (0, -1) gives -1 and the zero step gives 0.
Key KeyOf(Vector3Int cell, Vector3Int entry) { return {cell.x, cell.y, entry.x * 3 + entry.y}; }

}  // namespace

engine::Vector3 RailRoutes::Center(Vector3Int cell) const {
  const engine::Tilemap* map = rail_.GetTilemap();
  const engine::Vector3 local = game::RailTilemap::RailCenterLocal(cell);
  return map ? map->LocalToWorld(local) : local;
}

std::vector<Vector3Int> RailRoutes::Exits(Vector3Int cell, Vector3Int entry) const {
  std::vector<Vector3Int> exits;
  if (!rail_.RailParams().count(cell)) return exits;
  const game::TileParam here = rail_.GetUnderTile(Center(cell));
  if (!here.tile) return exits;
  using Kind = game::RailTile::Neighbor;
  // For a car standing on the cell this is zero too, so no real step is refused as a turn back.
  const Vector3Int back = -entry;
  const bool fromBranch =
      entry != Vector3Int::Zero() && here.tile->GetNeighborType(back, here.angle) == Kind::Junction;
  for (const Vector3Int step : game::RailTilemap::checkDirections) {
    if (step == back) continue;
    const Kind kind = here.tile->GetNeighborType(step, here.angle);
    if (kind == Kind::DontCare) continue;
    // A branch leads to the stem only, never to the other branch.
    if (fromBranch && kind == Kind::Junction) continue;
    const Vector3Int next = cell + step;
    if (!rail_.RailParams().count(next)) continue;
    // The neighbour must accept the car from its own side, hence the negated step: leaving by (1,
    // 0) asks it about (-1, 0).
    const game::TileParam there = rail_.GetUnderTile(Center(next));
    if (!there.tile || !there.tile->IsMovable(-step, there.angle)) continue;
    exits.push_back(step);
  }
  return exits;
}

std::vector<Vector3Int> RailRoutes::Find(Vector3Int from, Vector3Int to,
                                         const std::function<bool(Vector3Int)>& open) const {
  // Breadth first over (cell, the step it was entered by).
  struct Visit {
    Vector3Int cell;
    Vector3Int entry;
    Key previous;
    bool first;
  };
  // Keyed by cell and entry, since a cell can offer other exits when entered from another side.
  std::map<Key, Visit> visited;
  std::deque<std::pair<Vector3Int, Vector3Int>> queue;
  const Key start = KeyOf(from, Vector3Int::Zero());
  visited[start] = {from, Vector3Int::Zero(), start, true};
  queue.emplace_back(from, Vector3Int::Zero());
  while (!queue.empty()) {
    const auto [cell, entry] = queue.front();
    queue.pop_front();
    const Key key = KeyOf(cell, entry);
    // States leave the queue in order of distance, so the first arrival is a shortest route. When
    // both ends are the same cell this never holds and the result is empty.
    if (cell == to && cell != from) {
      std::vector<Vector3Int> route;
      for (Key k = key;; k = visited[k].previous) {
        route.push_back(visited[k].cell);
        if (visited[k].first) break;
      }
      std::reverse(route.begin(), route.end());
      return route;
    }
    for (const Vector3Int step : Exits(cell, entry)) {
      const Vector3Int next = cell + step;
      if (next != to && !open(next)) continue;
      const Key nextKey = KeyOf(next, step);
      if (visited.count(nextKey)) continue;
      // Marked when queued, not when taken out, so no state is queued twice and the first way
      // found to it stays.
      visited[nextKey] = {next, step, key, false};
      queue.emplace_back(next, step);
    }
  }
  return {};
}

}  // namespace app
