/*
 * Exercises the desktop develop shortcuts against a real world that reads its scenes from the
 * source tree's content folder. Each test gives the scene manager a build list, calls
 * OpenDevelopScene and steps the world before looking at the result. The outcome is read from the
 * active scene, from the objects found in the world, or from the readout that a static getter
 * returns.
 */
#include "app/desktop/DevelopTools.h"

#include <gtest/gtest.h>

#include "engine/assets/ContentLocator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/devtools/Develop.h"
#include "game/devtools/DevelopScene.h"

namespace app {
namespace {

class DevelopToolsTest : public testing::Test {
 protected:
  DevelopToolsTest() {
    world_.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
    game::RegisterGameComponents(world_.Service<engine::ComponentRegistry>());
  }
  engine::World world_;
};

TEST_F(DevelopToolsTest, TheDebugSceneOfTheBuildListOpensInPlaceOfEverything) {
  ASSERT_TRUE(world_.Service<engine::SceneManager>().LoadBuildList("scenes.json"));
  world_.Service<engine::SceneManager>().LoadScene("RailTestStage");
  world_.Step();
  ASSERT_TRUE(OpenDevelopScene(world_));
  world_.Step();
  EXPECT_EQ(world_.ActiveScene().Name(), kDevelopScene);
  EXPECT_NE(world_.FindObjectOfType<game::DevelopScene>(), nullptr);
}

TEST_F(DevelopToolsTest, WithoutTheSceneInTheBuildListNothingChanges) {
  // The list has a single entry, so the debug scene cannot be found by name and opening it returns
  // an error.
  ASSERT_TRUE(world_.Service<engine::SceneManager>().SetBuildList(
      {{"RailTestStage", "rail/RailTestStage.scene.json"}}));
  world_.Service<engine::SceneManager>().LoadScene("RailTestStage");
  world_.Step();
  auto opened = OpenDevelopScene(world_);
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.ErrorMessage().find("Develop"), std::string::npos);
  // One more step shows that the refused call left no scene change pending.
  world_.Step();
  EXPECT_EQ(world_.ActiveScene().Name(), "RailTestStage");
}

TEST_F(DevelopToolsTest, TheFrameRateStaysAcrossSceneChanges) {
  ASSERT_TRUE(world_.Service<engine::SceneManager>().LoadBuildList("scenes.json"));
  ShowFrameRate();
  // The pointer is kept so that the later check can tell this very object from a replacement.
  game::Develop* readout = game::Develop::Get();
  ASSERT_NE(readout, nullptr);
  ASSERT_TRUE(OpenDevelopScene(world_));
  for (int i = 0; i < 6; ++i) world_.Step();
  // The scene's own readout gave way to the one already there.
  EXPECT_EQ(game::Develop::Get(), readout);
  EXPECT_EQ(world_.FindObjectsOfType<game::Develop>().size(), 1u);
  EXPECT_EQ(readout->Label(), "FPS: 30.00");
}

}  // namespace
}  // namespace app
