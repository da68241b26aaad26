#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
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

// No scene or prefab file of the game escapes the check above by being left out of the
// manifests.
TEST(ShippedContentTest, EverySceneAndPrefabFileIsListed) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto& scenes = world.Service<engine::SceneManager>();
  ASSERT_TRUE(scenes.LoadBuildList("scenes.json").Ok());
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.LoadManifest("assets.json").Ok());
  std::set<std::string> listed;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    listed.insert(scenes.GetBuildEntry(i)->path);
  }
  for (const auto& entry : assets.Entries()) listed.insert(entry.path);

  const std::filesystem::path root = RAILBOOK_SOURCE_DIR "/content";
  for (const char* folder : {"Scenes", "Prefabs"}) {
    for (const auto& file : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string name = file.path().filename().string();
      if (!name.ends_with(".scene.json") && !name.ends_with(".prefab.json")) continue;
      const std::string path = file.path().lexically_relative(root).generic_string();
      EXPECT_TRUE(listed.count(path)) << path << " is in neither scenes.json nor assets.json";
    }
  }
}

// The program starts at the first scene of the build list, the splash "boot", and a
// stage's next stage is the next scene of the list: the stages follow the title together,
// in order (the prologue, the puzzles, the story stage after them, the stories after
// story 0), and every window the title and a puzzle stage open is there.
TEST(ShippedContentTest, TheBuildListStartsAtTheSplashAndHoldsTheStagesInOrderAndTheirWindows) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto& scenes = world.Service<engine::SceneManager>();
  ASSERT_TRUE(scenes.LoadBuildList("scenes.json").Ok());
  ASSERT_GE(scenes.SceneCountInBuildSettings(), 2);
  EXPECT_EQ(scenes.GetBuildEntry(0)->name, "boot");
  EXPECT_EQ(scenes.GetBuildEntry(1)->name, "Title");
  int first = 0;
  while (first < scenes.SceneCountInBuildSettings() && !scenes.GetBuildEntry(first)->IsStage())
    ++first;
  std::vector<std::string> stages;
  int i = first;
  for (; i < scenes.SceneCountInBuildSettings() && scenes.GetBuildEntry(i)->IsStage(); ++i) {
    stages.push_back(scenes.GetBuildEntry(i)->name);
  }
  // Every stage of the game in order, so that the next scene of a stage is the next stage:
  // story 0 is 0 to 7, story 1 is 100 to 108, stories 2 to 9 are x00 to x11. Story stages
  // open each story and come again at 4, and at 8 from story 2 on.
  std::vector<std::string> expected;
  for (int story = 0; story <= 9; ++story) {
    const int last = story == 0 ? 7 : story == 1 ? 8 : 11;
    for (int index = 0; index <= last; ++index) {
      const bool narrated = index == 0 || index == 4 || (story > 1 && index == 8);
      char name[32];
      std::snprintf(name, sizeof name, "%06d_%s", story * 100 + index,
                    narrated ? "Story" : "Puzzle");
      expected.push_back(name);
    }
  }
  EXPECT_EQ(stages.size(), 113u);
  EXPECT_EQ(stages, expected);
  for (; i < scenes.SceneCountInBuildSettings(); ++i) {
    EXPECT_FALSE(scenes.GetBuildEntry(i)->IsStage()) << scenes.GetBuildEntry(i)->name;
  }
  for (const char* window :
       {"StageUI", "StageUI_Easy", "StageUI_Start", "StageUI_Gohoubi", "StageUI_Clear1",
        "StageUI_Clear2", "StageUI_Clear3", "TitleUI_NewStory", "TitleUI_TermsOfService",
        "TitleUI_Privacy", "TitleUI_CommercialCode", "TitleUI_DataDelete"}) {
    EXPECT_GE(scenes.BuildIndexOf(window), 0) << window;
  }
}

}  // namespace
}  // namespace game
