/*
 * Checks how BootGame turns a set of options into a running world: which scene it starts, which
 * services it creates, where it reads content and keeps data, and how it refuses bad input. A
 * successful boot returns a result whose scene load finishes only as the world is stepped, so the
 * tests step first and then read the load status and the active scene. The demo is the exception,
 * with no load to wait for. Failed boots are judged by fragments of their error message. The data
 * directory override is process-wide state, which the fixture clears after each test.
 */
#include "app/GameBoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/EffectManager.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"
#include "game/rail/RailTilemap.h"
#include "game/story/TextData.h"
#include "game/ui/UISystem.h"
#include "support/TempDirectory.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Arguments left out stay empty, so a test names only what it changes: Options("", {}, data) keeps
// the default scene and content and replaces just the data directory.
BootOptions Options(std::string scene, fs::path content = {}, fs::path data = {}) {
  BootOptions options;
  options.scene = std::move(scene);
  options.contentDir = std::move(content);
  options.dataDir = std::move(data);
  return options;
}

class GameBootTest : public ::testing::Test {
 protected:
  GameBootTest() { world_.Service<engine::Screen>().SetSize(2400, 1080); }
  // The override belongs to the process and not to the world, so without this the next test would
  // inherit a data directory that was set up for this one.
  ~GameBootTest() override { engine::DataDirectory::ClearOverride(); }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before BootGame can read it.
    std::ofstream(path) << text;
  }

  // A small content folder: one listed scene, one scene file outside the build list.
  static void WriteContent(const fs::path& root) {
    Write(root / "scenes.json",
          R"({"scenes": [{"name": "First", "path": "Scenes/First.scene.json"}]})");
    Write(root / "assets.json", R"({"assets": []})");
    const std::string camera =
        R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera"}]}]})";
    Write(root / "Scenes/First.scene.json", camera);
    Write(root / "Extra/Stage/000102_Extra.scene.json", camera);
    // Valid JSON with a key the loader does not accept, so the refusal comes from the scene's
    // content and not from a syntax error.
    Write(root / "Extra/Broken.scene.json", R"({"objects": [{"name": "A", "colour": 1}]})");
  }

  // Declared before world_, so it is constructed first and destroyed last: messages logged while
  // the world is torn down still find the capture in place.
  engine::ScopedLogCapture log_;
  engine::World world_;
};

TEST_F(GameBootTest, StartsOnTheFirstSceneOfTheBuildListWithTheServicesInOrder) {
  auto booted = BootGame(world_, {});
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  // The splash: the game starts where a player does.
  EXPECT_EQ(booted->sceneName, "boot");
  EXPECT_FALSE(booted->demo);
  ASSERT_NE(booted->load, nullptr);
  // Booting only starts the load; this one frame completes it, and neither the load status nor the
  // active scene is meaningful before it.
  world_.Step();
  ASSERT_TRUE(booted->load->IsDone());
  EXPECT_TRUE(booted->LoadStatus()) << booted->LoadStatus().ErrorMessage();
  EXPECT_EQ(world_.ActiveScene().Name(), "boot");

  // The services survive scene changes and were made in the game's start-up order (the
  // shared sound player arrives under the effect manager).
  std::vector<std::string> persistent;
  for (engine::GameObject* go : world_.PersistentScene().RootObjects())
    persistent.push_back(go->Name());
  // The whole vector is compared, so a service that is added, dropped or created in another order
  // fails here.
  EXPECT_EQ(persistent, (std::vector<std::string>{"ResourceLoader", "TextData", "InputUtility",
                                                  "EffectManager", "UISystem"}));
  EXPECT_NE(game::ResourceLoader::Get(), nullptr);
  ASSERT_NE(game::TextData::Get(), nullptr);
  EXPECT_NE(game::InputUtility::Get(), nullptr);
  EXPECT_NE(game::EffectManager::Get(), nullptr);
  EXPECT_NE(game::UISystem::Get(), nullptr);
  EXPECT_EQ(world_.GetTime().targetFrameRate, 30);

  // The shipped text table arrives through the start-up's loader.
  for (int i = 0; i < 3; ++i) world_.Step();
  // The table is not ready when the scene is: the test allows three more frames before it expects
  // the texts to be set up.
  EXPECT_TRUE(game::TextData::Get()->IsSetuped());
  EXPECT_TRUE(game::TextData::Get()->LoadError().empty());
  EXPECT_EQ(game::TextData::Get()->GetText("StageStartTitle"), "スタート！");
}

TEST_F(GameBootTest, TheRailTestStageLoadsByNameAndByContentPath) {
  for (const std::string scene : {"RailTestStage", "rail/RailTestStage.scene.json"}) {
    SCOPED_TRACE(scene);
    // Each spelling gets a fresh world. Being the newest, it is the current one, which BootGame
    // requires, even though the fixture's world_ is still alive.
    engine::World world;
    world.Service<engine::Screen>().SetSize(2400, 1080);
    auto booted = BootGame(world, Options(scene));
    ASSERT_TRUE(booted) << booted.ErrorMessage();
    // Both spellings end in the same name: the path form loses its folder and its .scene.json
    // suffix.
    EXPECT_EQ(booted->sceneName, "RailTestStage");
    world.Step();
    world.Step();
    EXPECT_TRUE(booted->LoadStatus());
    const auto* rail = world.FindObjectOfType<game::RailTilemap>();
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->RailParams().size(), 42u);
    EXPECT_TRUE(rail->IsSetupedRail());  // the marker assets came through the loader
  }
}

TEST_F(GameBootTest, AContentPathOutsideTheBuildListJoinsItUnderItsFileName) {
  test::TempDirectory content("boot-content");
  WriteContent(content.Path());
  auto booted = BootGame(world_, Options("Extra/Stage/000102_Extra.scene.json", content.Path()));
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  EXPECT_EQ(booted->sceneName, "000102_Extra");
  world_.Step();
  EXPECT_TRUE(booted->LoadStatus());
  EXPECT_EQ(world_.ActiveScene().Name(), "000102_Extra");
  auto& scenes = world_.Service<engine::SceneManager>();
  const int index = scenes.BuildIndexOf("000102_Extra");
  // scenes.json lists only First, at index 0, so the added scene is appended at index 1 and moves
  // no existing entry.
  ASSERT_EQ(index, 1);
  EXPECT_TRUE(scenes.GetBuildEntry(index)->IsStage());
  EXPECT_NE(world_.Find("Main Camera"), nullptr);
}

TEST_F(GameBootTest, BadScenesAreRefusedBeforeAnythingIsMade) {
  test::TempDirectory content("boot-bad");
  WriteContent(content.Path());
  // One refused scene and the fragments that must all appear in its error message.
  struct Case {
    std::string scene;
    std::vector<std::string> said;
  };
  // An unknown name is answered with the scenes that can be chosen, a path without a file with a
  // hint about content paths. A path that climbs out of the content folder is reported as no
  // scene, while a file that exists but does not parse as a scene is named together with the
  // offending key.
  const std::vector<Case> cases{
      {"NoSuchScene", {"no scene 'NoSuchScene'", "First", "'Demo'"}},
      {"Extra/Missing.scene.json", {"no scene 'Extra/Missing.scene.json'", "content path"}},
      {"../scenes.json", {"no scene '../scenes.json'"}},
      {"Extra/Broken.scene.json", {"Extra/Broken.scene.json", "colour"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    engine::World world;
    auto booted = BootGame(world, Options(c.scene, content.Path()));
    ASSERT_FALSE(booted);
    for (const std::string& part : c.said) {
      EXPECT_NE(booted.ErrorMessage().find(part), std::string::npos) << booted.ErrorMessage();
    }
    int objects = 0;
    // The count stays 0 only if the callback never runs, which shows that the scene was checked
    // before any service object was created.
    world.ForEachObject(true, [&](engine::GameObject&) { return ++objects > 0; });
    EXPECT_EQ(objects, 0);
  }
}

TEST_F(GameBootTest, UnreadableContentIsAClearError) {
  test::TempDirectory empty("boot-empty");
  // The folder is never created, so this fails on the directory itself; the second boot below has
  // a real but empty directory and fails one step later, on the missing scene list.
  auto missing = BootGame(world_, Options("", empty / "nowhere"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.ErrorMessage().find("nowhere"), std::string::npos) << missing.ErrorMessage();
  EXPECT_NE(missing.ErrorMessage().find("not a directory"), std::string::npos);

  engine::World other;
  auto noList = BootGame(other, Options("", empty.Path()));
  ASSERT_FALSE(noList);
  EXPECT_NE(noList.ErrorMessage().find("scenes.json"), std::string::npos) << noList.ErrorMessage();
}

TEST_F(GameBootTest, TheDemoIsBuiltAtOnce) {
  auto booted = BootGame(world_, Options(kDemoSceneName));
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  EXPECT_TRUE(booted->demo);
  // The demo has no load object, so code that handles any boot result must test load for null
  // before using it.
  EXPECT_EQ(booted->load, nullptr);
  // No Step comes before these lookups: the demo's objects already exist when BootGame returns.
  EXPECT_NE(world_.Find("Train"), nullptr);
  EXPECT_NE(world_.Find("Main Camera"), nullptr);
}

TEST_F(GameBootTest, TheDataDirectoryComesFromTheOptions) {
  test::TempDirectory data("boot-data");
  auto booted = BootGame(world_, Options("", {}, data.Path()));
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  auto located = engine::DataDirectory::Locate();
  ASSERT_TRUE(located) << located.ErrorMessage();
  EXPECT_EQ(*located, data.Path());
}

TEST_F(GameBootTest, TemporaryFilesOfEndedRunsAreSweptFromTheDataDirectory) {
  test::TempDirectory data("boot-sweep");
  // An id above any the system hands out: that writer is gone. Ours is alive.
  const fs::path stale = data / engine::TemporaryFileName("preferences.json", 2147483647, 0);
  // Carries the id of the running test process, so the sweep must take it for a file still being
  // written and leave it.
  const fs::path ours = data / engine::TemporaryFileName("Replay000101.dat", ::getpid(), 0);
  for (const fs::path& path : {stale, ours, data / "preferences.json"}) Write(path, "{}");
  auto booted = BootGame(world_, Options("", {}, data.Path()));
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(data / "preferences.json"));
  // Three files went in and one was removed. The count in the message also shows that
  // preferences.json, which has no temporary name, was not taken for a leftover.
  EXPECT_TRUE(log_.Contains("removed 1 temporary file(s) of ended runs"));
}

TEST_F(GameBootTest, OnlyTheCurrentWorldBoots) {
  // Constructing a second world takes the current role away from world_, so booting world_ must
  // now fail although it is otherwise untouched.
  engine::World inner;  // now the current one
  auto booted = BootGame(world_, {});
  ASSERT_FALSE(booted);
  EXPECT_NE(booted.ErrorMessage().find("current"), std::string::npos);
}

}  // namespace
}  // namespace app
