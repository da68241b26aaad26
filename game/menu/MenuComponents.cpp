/*
 * Enters the picture book's component types in the registry, each under a string that spells its
 * class name; a new menu component needs its own line here.
 */
#include "game/menu/MenuComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/menu/GameModeMainMenu.h"
#include "game/menu/LikeButton.h"
#include "game/menu/LikeScore.h"
#include "game/menu/StageButton.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameModeMainMenu>("GameModeMainMenu");
  registry.Register<StageButton>("StageButton");
  registry.Register<LikeScore>("LikeScore");
  registry.Register<LikeButton>("LikeButton");
}

}  // namespace game
