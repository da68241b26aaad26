#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the rail world's components placeable in scene and prefab files: RailTilemap and
// RailTileLayout. Called once at start-up, before any scene
// or prefab is read.
void RegisterRailComponents(engine::ComponentRegistry& registry);

}  // namespace game
