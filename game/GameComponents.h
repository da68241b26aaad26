#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes every game component placeable in scene and prefab files. Called once per world
// at start-up, before any scene or prefab is read.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
