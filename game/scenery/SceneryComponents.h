#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the screen fitting and scenery components placeable in scene and prefab files:
// CameraScript, TapCircle, PlayAnimation, SpriteCycle, SpriteCycleParallax, Follow,
// CharacterMotion and BotAnimationControl. Called once at start-up, before any scene or
// prefab is read.
void RegisterSceneryComponents(engine::ComponentRegistry& registry);

}  // namespace game
