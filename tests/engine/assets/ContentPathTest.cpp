/*
 * Checks which content paths are accepted, and that the locator, given a root folder, reads files
 * inside it and refuses paths that climb out.
 */
#include "engine/assets/ContentPath.h"

#include <gtest/gtest.h>

#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(ContentPathTest, AcceptsOnlyRelativePathsInsideTheRoot) {
  // The dots in a/..b/c only begin a name, so a plain search for two dots would wrongly refuse it.
  for (const char* good : {"scenes.json", "Scenes/Stage/000101_Puzzle.scene.json", "a/..b/c"}) {
    EXPECT_TRUE(CheckContentPath(good).Ok()) << good;
  }
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a/", "a\\b", "C:/x"}) {
    EXPECT_FALSE(CheckContentPath(bad).Ok()) << bad;
  }
}

TEST(ContentLocatorTest, ReadsFromTheRootItIsGivenAndRefusesEscapes) {
  World world;
  auto& content = world.Service<ContentLocator>();
  content.SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto text = content.ReadText("Tests/Text/TestGreeting.txt");
  ASSERT_TRUE(text.Ok()) << text.ErrorMessage();
  EXPECT_EQ(text.Value(), "hello from the content folder\n");
  EXPECT_TRUE(content.Exists("scenes.json"));
  // A refused path simply counts as not existing here, while ReadText reports it as a failure.
  EXPECT_FALSE(content.Exists("../CMakeLists.txt"));
  EXPECT_FALSE(content.ReadText("../CMakeLists.txt").Ok());
  auto missing = content.ReadText("Tests/none.txt");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.ErrorMessage().find("Tests/none.txt"), std::string::npos)
      << missing.ErrorMessage();
}

}  // namespace
}  // namespace engine
