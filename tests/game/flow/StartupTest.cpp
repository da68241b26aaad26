/*
 * Checks that StartupFunction creates the game's services in a fixed order, sets the frame rate,
 * and adds nothing when called again. The services are read back as root objects of the world's
 * persistent scene.
 */
#include "game/flow/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace game {
namespace {

// Lists names in root order, which lets one comparison cover presence, order and duplicates.
std::vector<std::string> Services(const engine::World& world) {
  std::vector<std::string> names;
  for (engine::GameObject* go : world.PersistentScene().RootObjects()) names.push_back(go->Name());
  return names;
}

TEST(StartupTest, MakesTheServicesOnceInTheOrderTheyRelyOnEachOtherAtThirtyFrames) {
  engine::ScopedLogCapture quiet;  // no content here: the services find no assets
  engine::World world;
  // Starts from a different rate, so the 30 below must come from StartupFunction.
  world.SetTargetFrameRate(60);
  // It takes no world as an argument, so one must exist before the call.
  Startup::StartupFunction();
  EXPECT_EQ(world.GetTime().targetFrameRate, 30);
  const std::vector<std::string> expected{"ResourceLoader", "TextData", "InputUtility",
                                          "EffectManager", "UISystem"};
  EXPECT_EQ(Services(world), expected);
  Startup::StartupFunction();
  EXPECT_EQ(Services(world), expected);
}

}  // namespace
}  // namespace game
