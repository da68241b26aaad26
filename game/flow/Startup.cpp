/*
 * Sets the frame rate and creates the shared services one after another. It works on
 * World::Current(), so a world must be current before the call.
 */
#include "game/flow/Startup.h"

#include "engine/core/World.h"
#include "game/audio/EffectManager.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"
#include "game/story/TextData.h"
#include "game/ui/UISystem.h"

namespace game {

void Startup::StartupFunction() {
  engine::World::Current().SetTargetFrameRate(kTargetFrameRate);
  ResourceLoader::Create();
  TextData::Create();
  InputUtility::Create();
  EffectManager::Create();
  UISystem::Create();
}

}  // namespace game
