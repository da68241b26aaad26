#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/rail/RailTile.h"

namespace game {

// The rail pieces a level designer paints with, read from the content file
// content/rail/tiles.json: per piece its name, its sprite and its eight neighbour kinds.
class RailTileSet {
 public:
  // Path of the shipped tile set inside the content root.
  static constexpr const char* kPath = "rail/tiles.json";

  // {"tiles": [{"name": ..., "sprite": ..., "neighbors": [8 kinds]}, ...]}. A bad entry
  // gives one message naming the file, the tile and the entry.
  static engine::Result<RailTileSet> Parse(std::string_view text, const std::string& file);

  // Null when there is no piece of that name.
  std::shared_ptr<const RailTile> Find(std::string_view name) const;
  // In file order.
  const std::vector<std::shared_ptr<const RailTile>>& Tiles() const { return tiles_; }
  // "Straight, Diagonal, ..." for messages.
  std::string Names() const;

 private:
  std::vector<std::shared_ptr<const RailTile>> tiles_;
};

}  // namespace game
