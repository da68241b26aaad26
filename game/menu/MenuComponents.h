#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The picture book's components: its game mode, stage buttons, like scores and the heart
// window's button.
void RegisterMenuComponents(engine::ComponentRegistry& registry);

}  // namespace game
