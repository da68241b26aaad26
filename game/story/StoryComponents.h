#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The text table's ruby components, placeable in scenes and prefabs.
void RegisterStoryComponents(engine::ComponentRegistry& registry);

}  // namespace game
