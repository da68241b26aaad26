/*
 * Runs CheckContent over the test scenes and assets on disk, once with the test components
 * registered, when it must report nothing, and once without them, when it must name the files it
 * could not read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentCheck.h"
#include "tests/engine/scene/TestComponents.h"

namespace engine {
namespace {

// Ends each line with a newline; an empty list gives an empty string, so comparing with "" prints
// the problems when the test fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The game's own content needs the game's components: tests/game/ShippedContentTest.cpp.
TEST(ShippedContentTest, TheTestContentLoads) {
  World world;
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  test::RegisterTestComponents(world.Service<ComponentRegistry>());
  EXPECT_EQ(Joined(CheckContent(world, "Tests/scenes.json", "Tests/assets.json")), "");
}

TEST(ShippedContentTest, ABadFileIsReportedByName) {
  World world;
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  // Without the test components the test content cannot be read.
  auto problems = CheckContent(world, "Tests/scenes.json", "Tests/assets.json");
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(
      Joined(problems).find(
          "Tests/Prefabs/TestCar.prefab.json: object 'Car': unknown component type 'TestProbe'"),
      std::string::npos)
      << Joined(problems);
  // A scene is reported besides the prefab, so checking goes on past the first bad file.
  EXPECT_NE(Joined(problems).find("Tests/Scenes/TestOverlay.scene.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
