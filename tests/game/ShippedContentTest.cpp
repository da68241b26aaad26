#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentCheck.h"
#include "game/GameComponents.h"

namespace game {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Every scene and prefab the game's manifests list reads and builds with the game's
// components, so new content is checked as soon as it is listed.
TEST(ShippedContentTest, EveryListedSceneAndPrefabLoads) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  RegisterGameComponents(world.Service<engine::ComponentRegistry>());
  EXPECT_EQ(Joined(engine::CheckContent(world, "scenes.json", "assets.json")), "");
}

}  // namespace
}  // namespace game
