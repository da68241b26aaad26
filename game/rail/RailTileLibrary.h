#pragma once

#include <memory>
#include <optional>

#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "game/rail/RailTileSet.h"

namespace game {

// The world's shipped rail tile set, read once from the content (RailTileSet::kPath)
// through the world's content locator. A failed read is kept: asking again fails the
// same way.
class RailTileLibrary : public engine::WorldService {
 public:
  explicit RailTileLibrary(engine::World& world) : world_(world) {}

  const engine::Result<std::shared_ptr<const RailTileSet>>& Get();

 private:
  engine::World& world_;
  std::optional<engine::Result<std::shared_ptr<const RailTileSet>>> loaded_;
};

}  // namespace game
