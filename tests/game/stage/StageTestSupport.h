#pragma once

// The train test stage with what the stage objects need on top: their component types, the
// player controller on "Player" with the sounds and the heart effect it plays, preferences
// in a scratch folder, and (on request) the puzzle game mode on "GameMode", so that the
// clear can be reached with real cars.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/GameComponents.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/GameModePuzzle.h"
#include "game/interaction/PlayerController.h"
#include "support/TempDirectory.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game::stage_test {

using engine::Vector2;
using engine::Vector3;
using rail_test::Rail;
using train_test::CarOptions;
using train_test::ExpectNear;
using train_test::TrainStage;

constexpr const char* kBareObjectScene = R"({"objects": [{"name": "Window"}]})";
// The stage scene and the windows a puzzle stage opens.
constexpr const char* kStageName = "000205_Puzzle";
const std::vector<std::string> kWindowNames = {
    "StageUI",        "StageUI_Start",  "StageUI_Easy",   "StageUI_Gohoubi",
    "StageUI_Clear1", "StageUI_Clear2", "StageUI_Clear3", "000206_Puzzle"};

// The shipped stage object prefabs, by address.
const std::vector<std::string> kStagePrefabs = {"RoadCar", "Crossing", "TouchTree", "TouchFlower",
                                                "SoftBush"};

// Rows 0 and 2 carry straight lines from x = 0 to 9 (rail centres at z 0.4 and 2.4).
class StageWorld {
 public:
  StageWorld() {
    GameModeBase::ResetStaticState();
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    {
      // The stage registered the rail and car types already; registering again only warns.
      engine::ScopedLogCapture quiet;
      RegisterGameComponents(stage.world.Service<engine::ComponentRegistry>());
    }
    files_ = std::make_shared<train_test::LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files_->Add("Tests/SoundPlayer.prefab.json", train_test::kSoundPlayerPrefab);
    files_->Add("Tests/EffectConnect.prefab.json", train_test::kEffectConnectPrefab);
    for (const std::string effect : {"EffectHeart", "EffectClear"}) {
      const std::string path = "Tests/" + effect + ".prefab.json";
      files_->Add(path, R"({"root": {"name": ")" + effect + "\"}}");
      EXPECT_TRUE(stage.world.Service<engine::AssetRegistry>()
                      .AddEntry({effect, "prefab", path, {"Effect"}, {}})
                      .Ok());
    }
    for (const std::string& prefab : kStagePrefabs) {
      EXPECT_TRUE(
          stage.world.Service<engine::AssetRegistry>()
              .AddEntry({prefab, "prefab", "Prefabs/Stage/" + prefab + ".prefab.json", {}, {}})
              .Ok());
    }
    stage.world.Service<engine::ContentLocator>().SetSource(files_);
    stage.Line(0, 0, 9);
    stage.Line(2, 0, 9);
  }
  ~StageWorld() {
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  // The rail grid, the sound player with the sounds the stage plays, and the controller.
  void Build() {
    stage.Build();
    if (auto* player = stage.world.FindObjectOfType<SoundPlayer>()) {
      for (const char* id : {"SoundTouch", "SoundHeart1", "SoundHeart2", "SoundCracker",
                             "SoundClappingHands", "SoundStamp"}) {
        player->Ses.push_back(
            std::make_shared<engine::AudioClip>(id, 8000, 1, std::vector<std::int16_t>(800, 100)));
      }
    }
    auto& object = stage.world.CreateGameObject("Player");
    object.SetTag("Player");
    controller = &object.AddComponent<PlayerController>();
  }

  // Makes a puzzle stage scene of everything so far, with the game mode on "GameMode", then
  // builds the stage. `objects` are more objects of the scene file that holds the mode (so
  // they may refer to it). Returns the mode.
  GameModePuzzle* BuildPuzzle(const std::string& objects = "") {
    auto& world = stage.world;
    std::vector<engine::BuildEntry> list;
    const std::string stagePath = std::string("Scenes/Stage/") + kStageName + ".scene.json";
    files_->Add(stagePath, kBareObjectScene);
    list.push_back({kStageName, stagePath});
    for (const auto& name : kWindowNames) {
      const std::string path = "Scenes/" + name + ".scene.json";
      files_->Add(path, kBareObjectScene);
      list.push_back({name, path});
    }
    auto& scenes = world.Service<engine::SceneManager>();
    EXPECT_TRUE(scenes.SetBuildList(list).Ok());
    engine::Scene& scene = world.CreateScene(kStageName, stagePath);
    scene.SetBuildIndex(scenes.BuildIndexOf(kStageName));
    for (engine::GameObject* root : world.ActiveScene().RootObjects()) {
      world.MoveToScene(*root, scene);
    }
    world.SetActiveScene(scene);
    Build();
    stage.Instantiate(R"({"objects": [{"name": "BgGrassField"},
      {"name": "GameMode", "components": [{"type": "GameModePuzzle"}]})" +
                      (objects.empty() ? "" : ", " + objects) + "]}");
    auto* mode = world.FindObjectOfType<GameModePuzzle>();
    EXPECT_NE(mode, nullptr);
    if (mode) mode->SetTrainColorTypeList({"Red", "Blue", "Green"});
    return mode;
  }

  // An instance of a shipped stage prefab at a place, with the fields of its root's
  // `component` replaced where given (a JSON object, "{}" for none).
  engine::GameObject* Instance(const std::string& prefab, Vector3 at,
                               const std::string& component = "",
                               const std::string& fields = "{}") {
    std::string overrides;
    if (!component.empty()) {
      overrides = R"(, "overrides": [{"type": ")" + component + R"(", "fields": )" + fields + "}]";
    }
    auto roots = stage.Instantiate(R"({"objects": [{"prefab": ")" + prefab +
                                   R"(", "transform": {"position": [)" + std::to_string(at.x) +
                                   ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
                                   "]}" + overrides + "}]}");
    EXPECT_EQ(roots.size(), 1u);
    return roots.empty() ? nullptr : roots.front().Get();
  }

  engine::GameObject& Box(Vector3 at, int layer, Vector3 size = {0.9f, 1.0f, 0.9f}) {
    return stage.AddBlock(at, layer, size);
  }

  void Tap(Vector3 ground, int finger = 0) { stage.Tap(ground, finger); }
  void Drag(Vector3 from, Vector3 step, int steps, int finger = 0) {
    stage.Drag(from, step, steps, finger);
  }

  bool StepUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) stage.Step();
    return done();
  }

  TrainStage stage;
  PlayerController* controller = nullptr;

 private:
  test::TempDirectory temp_{"stage"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  std::shared_ptr<train_test::LayeredSource> files_;
};

// A puzzle stage of two single cars, which is clear as soon as the mode first checks it.
class ClearStage : public testing::Test {
 protected:
  void Open(const std::string& objects) {
    mode = world.BuildPuzzle(objects);
    ASSERT_NE(mode, nullptr);
    world.stage.AddCar(Rail(1, 0), {.name = "Red_0"});
    world.stage.AddCar(Rail(5, 2), {.name = "Blue_1"});
    mode->OnClear().Subscribe([this] { ++clears; });
  }
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* found = world.stage.world.Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool Cleared() {
    return world.StepUntil([this] { return clears > 0; });
  }

  StageWorld world;
  GameModePuzzle* mode = nullptr;
  int clears = 0;
};

}  // namespace game::stage_test
