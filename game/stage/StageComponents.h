#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The touchable and reacting objects of a rail stage, under their class names.
void RegisterStageComponents(engine::ComponentRegistry& registry);

}  // namespace game
