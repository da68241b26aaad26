#include <gtest/gtest.h>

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
  ASSERT_GE(stages.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(stages.begin(), stages.begin() + 8),
            (std::vector<std::string>{"000000_Story", "000001_Puzzle", "000002_Puzzle",
                                      "000003_Puzzle", "000004_Story", "000005_Puzzle",
                                      "000006_Puzzle", "000007_Puzzle"}));
  // In stage order, so that the next scene of a stage is the next stage.
  for (size_t k = 1; k < stages.size(); ++k) {
    EXPECT_LT(std::stoi(stages[k - 1].substr(0, 6)), std::stoi(stages[k].substr(0, 6)))
        << stages[k - 1] << " before " << stages[k];
  }
  // Each later story opens with a story stage and has its narrated stages in the middle
  // and near the end: story 1 at 100 and 104, stories 2 to 9 at x00, x04 and x08.
  std::vector<std::string> stories;
  for (const std::string& name : stages) {
    if (name.substr(6) == "_Story" && name.substr(0, 4) != "0000") stories.push_back(name);
  }
  std::vector<std::string> expected{"000100_Story", "000104_Story"};
  for (int story = 2; story <= 9; ++story) {
    for (int index : {0, 4, 8}) {
      const int no = story * 100 + index;
      expected.push_back("000" + std::to_string(no) + "_Story");
    }
  }
  EXPECT_EQ(stories, expected);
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
