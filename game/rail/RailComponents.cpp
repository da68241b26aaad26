/*
 * Binds type names to component classes; content files find the classes by these strings, so both
 * must match.
 */
#include "game/rail/RailComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/rail/RailTileLayout.h"
#include "game/rail/RailTilemap.h"

namespace game {

void RegisterRailComponents(engine::ComponentRegistry& registry) {
  registry.Register<RailTilemap>("RailTilemap");
  registry.Register<RailTileLayout>("RailTileLayout");
}

}  // namespace game
