#pragma once

namespace engine {

class ComponentRegistry;

// Registers the engine's own components (those a scene file places by name). Every
// world's registry starts with them.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
