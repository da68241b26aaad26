/*
 * Sets up one story stage for tests: construct it with a stage name that starts with six digits,
 * add extra files and assets, call Open, then step frames and tap. The constructor swaps
 * process-wide state (preferences, storage, the simulation event sink) for its own and the
 * destructor puts it back, so the swap lasts as long as the object. Meanwhile scene loads and
 * simulation events collect in two lists, which tests read directly or query by name or prefix.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/GameComponents.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameModeBase.h"
#include "game/story/TextData.h"
#include "support/TempDirectory.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game::story_test {

// The texts of the story stages under test: ids and their Japanese texts with ruby.
constexpr const char* kTextTable = R"([
  {"Name": "Title", "ja": "ちいさな [汽車:きしゃ]", "en": "The little engine"},
  {"Name": "Twenty", "ja": "あいうえおかきくけこさしすせそたちつてと", "en": "Twenty"},
  {"Name": "Short", "ja": "[山:やま]へ いこう", "en": "Off to the hills"},
  {"Name": "Tagged", "ja": "<color=#ff0000>あか</color>い [花:はな]", "en": "A red flower"}
])";

// A stage scene in a build list between a stage before it and one after it, with the text
// table, the touch service, the effect manager, a recording folder and an event log.
class StoryStage {
 public:
  explicit StoryStage(std::string name) : name_(std::move(name)) {
    GameModeBase::ResetStaticState();
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    // Flattens an event to its type followed by the string-valued fields, so type "x" with text
    // field k=a and a numeric field becomes "x k=a". The lambda holds `this`, so the sink has to
    // be replaced before the object goes away.
    previousSink_ = SimulationEvents::SetSink(
        [this](std::string_view type, const SimulationEvents::Fields& fields) {
          std::string line(type);
          for (const auto& field : fields) {
            if (const auto* text = std::get_if<std::string>(&field.value)) {
              line += " " + field.key + "=" + *text;
            }
          }
          events.push_back(line);
        });
    {
      engine::ScopedLogCapture quiet;  // the stage registered the rail and car types already
      RegisterGameComponents(stage.world.Service<engine::ComponentRegistry>());
    }
    stage.Line(0, 0, 15);
  }
  // The body runs before any member is destroyed: the sink stops writing to `events`, and the
  // preferences kept in the temporary folder are replaced, while both still exist.
  ~StoryStage() {
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  // Adds a content file (a controller, a timeline) before Open.
  void AddFile(const std::string& path, const std::string& text) { extraFiles_[path] = text; }
  // Call before Open, which registers these after its own two entries and expects each to succeed.
  void AddAsset(const engine::AssetEntry& entry) { extraAssets_.push_back(entry); }

  // Makes the stage the active scene and builds `sceneText` in it.
  void Open(const std::string& sceneText) {
    auto& world = stage.world;
    auto files = std::make_shared<train_test::LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files->Add("Tests/SoundPlayer.prefab.json", train_test::kSoundPlayerPrefab);
    files->Add("Tests/EffectConnect.prefab.json", train_test::kEffectConnectPrefab);
    files->Add("Tests/TextData.json", kTextTable);
    for (const auto& [path, text] : extraFiles_) files->Add(path, text);
    constexpr const char* kEmpty = R"({"objects": [{"name": "Window"}]})";
    std::vector<engine::BuildEntry> list;
    for (const std::string window : {"StageUI", "MainMenu", "Ending2"}) {
      files->Add("Scenes/" + window + ".scene.json", kEmpty);
      list.push_back({window, "Scenes/" + window + ".scene.json"});
    }
    std::vector<std::string> stages = {name_, After()};
    // Stage 000000 has no predecessor, so the list then starts with the stage itself. 000004_Story
    // gives 000003_Puzzle, 000004_Story, 000005_Puzzle. A name that doesn't start with a number
    // makes stoi throw.
    if (std::stoi(name_.substr(0, 6)) > 0) stages.insert(stages.begin(), Before());
    for (const std::string& stageName : stages) {
      files->Add(Path(stageName), kEmpty);
      list.push_back({stageName, Path(stageName)});
    }
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    EXPECT_TRUE(assets.AddEntry({"TextData", "text", "Tests/TextData.json", {}, {}}).Ok());
    EXPECT_TRUE(
        assets.AddEntry({"UIRubyPro", "prefab", "Prefabs/UI/UIRubyPro.prefab.json", {}, {}}).Ok());
    for (const auto& entry : extraAssets_) EXPECT_TRUE(assets.AddEntry(entry).Ok());
    auto& scenes = world.Service<engine::SceneManager>();
    EXPECT_TRUE(scenes.SetBuildList(list).Ok());
    scenes.AddSceneLoaded(
        [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.Name()); });

    engine::Scene& scene = world.CreateScene(name_, Path(name_));
    // The scene is created directly instead of being loaded from the list, so its build index has
    // to be set by hand.
    scene.SetBuildIndex(scenes.BuildIndexOf(name_));
    // Objects made since construction sit in the scene that was active until now; they move along
    // before the stage takes over.
    for (engine::GameObject* root : world.ActiveScene().RootObjects()) {
      world.MoveToScene(*root, scene);
    }
    world.SetActiveScene(scene);
    stage.Build();
    // Comes after the TextData entry and its file have been registered.
    TextData::Create();
    stage.Instantiate(sceneText);
  }

  // The stage numbers around this one: 000004_Story comes after 000003_Puzzle.
  std::string Before() const { return Neighbour(-1, "_Puzzle"); }
  // Both neighbours are puzzles whatever this stage is: 000003_Puzzle lies between 000002_Puzzle
  // and 000004_Puzzle.
  std::string After() const { return Neighbour(1, "_Puzzle"); }
  static std::string Path(const std::string& name) {
    return "Scenes/Stage/" + name + ".scene.json";
  }

  // Tests `done` before each step, so a condition that already holds costs no frame. It is
  // evaluated once more for the result, so it should have no side effects.
  bool StepUntil(const std::function<bool()>& done, int limit = 900) {
    for (int i = 0; i < limit && !done(); ++i) stage.world.Step();
    return done();
  }
  // Rounds to the nearest frame: 1.25 seconds at 30 frames a second is 37.5, which becomes 38.
  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(seconds * static_cast<float>(FrameRate()) + 0.5f);
    stage.Step(frames);
  }
  int FrameRate() const { return stage.world.GetTime().targetFrameRate; }

  // Finger 0 down for a frame and up again, then a quiet frame.
  void Tap() {
    stage.Touches().Press(0, {640.0f, 360.0f});
    stage.Step();
    stage.Touches().Release(0);
    stage.Step(2);
  }

  // True once the scene has been loaded at any time; unloading does not take it off the list.
  bool Loaded(const std::string& scene) const {
    return std::find(loaded.begin(), loaded.end(), scene) != loaded.end();
  }
  // The logged events whose line begins with `prefix`.
  std::vector<std::string> Events(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& e : events) {
      if (e.rfind(prefix, 0) == 0) found.push_back(e);
    }
    return found;
  }
  int Pref(const std::string& key, int fallback) const {
    return engine::Preferences::Instance().GetInt(key, fallback);
  }

  train_test::TrainStage stage;
  std::vector<std::string> loaded;
  std::vector<std::string> events;

 private:
  // Reads the first six characters as a number and pads the result back to six digits:
  // 000009_Story with step 1 and "_Puzzle" gives 000010_Puzzle.
  std::string Neighbour(int step, const char* kind) const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", std::stoi(name_.substr(0, 6)) + step);
    return std::string(digits) + kind;
  }

  std::string name_;
  // Declared before `storage_`, which works inside this folder and so must go first.
  test::TempDirectory temp_{"story"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
  std::map<std::string, std::string> extraFiles_;
  std::vector<engine::AssetEntry> extraAssets_;
};

}  // namespace game::story_test
