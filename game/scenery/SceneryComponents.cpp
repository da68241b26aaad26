/*
 * Enters the scenery component classes in the registry, each under a text name.
 */
#include "game/scenery/SceneryComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/scenery/BotAnimationControl.h"
#include "game/scenery/CameraScript.h"
#include "game/scenery/CharacterMotion.h"
#include "game/scenery/Follow.h"
#include "game/scenery/PlayAnimation.h"
#include "game/scenery/SpriteCycle.h"
#include "game/scenery/SpriteCycleParallax.h"
#include "game/scenery/StagePlace.h"
#include "game/scenery/StoryProp.h"
#include "game/scenery/TapCircle.h"

namespace game {

void RegisterSceneryComponents(engine::ComponentRegistry& registry) {
  // The string is a key of its own, not derived from the class, so renaming a class leaves it as
  // it was.
  registry.Register<CameraScript>("CameraScript");
  registry.Register<TapCircle>("TapCircle");
  // The key equals what PlayAnimation's TypeName() returns, as it does for SpriteCycle; change the
  // two together.
  registry.Register<PlayAnimation>("PlayAnimation");
  registry.Register<SpriteCycle>("SpriteCycle");
  registry.Register<SpriteCycleParallax>("SpriteCycleParallax");
  registry.Register<Follow>("Follow");
  registry.Register<CharacterMotion>("CharacterMotion");
  registry.Register<BotAnimationControl>("BotAnimationControl");
  registry.Register<StoryProp>("StoryProp");
  registry.Register<StagePlace>("StagePlace");
}

}  // namespace game
