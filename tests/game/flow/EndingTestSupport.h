#pragma once

// A rail world for the closing scenes: one long straight on row 0 (rail centres at z 0.4)
// from x = -40 to 14, the game's component types, preferences and the analytics log in a
// scratch folder, the game's events collected, and a build list of bare scenes ("StageUI",
// "Ending", "Epilogue") for the modes to go to.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/GameComponents.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameModeBase.h"
#include "support/TempDirectory.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game::ending_test {

using engine::Vector3;

struct Event {
  std::string type;
  SimulationEvents::Fields fields;

  // The field's text or whole number as text; empty when it has none of that name.
  std::string Field(std::string_view key) const {
    for (const auto& field : fields) {
      if (field.key != key) continue;
      if (const auto* text = std::get_if<std::string>(&field.value)) return *text;
      if (const auto* number = std::get_if<std::int64_t>(&field.value))
        return std::to_string(*number);
    }
    return {};
  }
};

const std::vector<std::string> kSceneNames = {"StageUI", "Ending", "Epilogue", "Title"};

class EndingWorld {
 public:
  EndingWorld() {
    GameModeBase::ResetStaticState();
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    previousSink_ = SimulationEvents::SetSink(
        [this](std::string_view type, const SimulationEvents::Fields& fields) {
          events.push_back({std::string(type), fields});
          if (onEvent) onEvent(events.back());
        });
    {
      // The stage registered the rail and car types already; registering again only warns.
      engine::ScopedLogCapture quiet;
      RegisterGameComponents(stage.world.Service<engine::ComponentRegistry>());
    }
    files_ = std::make_shared<train_test::LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files_->Add("Tests/SoundPlayer.prefab.json", train_test::kSoundPlayerPrefab);
    files_->Add("Tests/EffectConnect.prefab.json", train_test::kEffectConnectPrefab);
    std::vector<engine::BuildEntry> list;
    for (const auto& name : kSceneNames) {
      const std::string path = "Scenes/" + name + ".scene.json";
      // "Title" is not there yet, as in the shipped game.
      if (name != "Title") {
        files_->Add(path, R"({"objects": [{"name": "Window"}]})");
        list.push_back({name, path});
      }
    }
    stage.world.Service<engine::ContentLocator>().SetSource(files_);
    EXPECT_TRUE(stage.world.Service<engine::SceneManager>().SetBuildList(list).Ok());
    stage.Line(0, -40, 14);
    // The whole line in view, so that no rail cell is closed as lying off the screen.
    stage.camera->GetTransform().SetPosition({-13.0f, 10.0f, 0.4f});
    stage.camera->orthographicSize = 16.0f;
  }
  ~EndingWorld() {
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  std::vector<Event> EventsOf(std::string_view type) const {
    std::vector<Event> found;
    for (const auto& event : events) {
      if (event.type == type) found.push_back(event);
    }
    return found;
  }
  bool IsLoaded(const std::string& scene) {
    const engine::Scene* found = stage.world.Service<engine::SceneManager>().GetSceneByName(scene);
    return found && found->IsLoaded();
  }
  std::string ActiveScene() { return stage.world.ActiveScene().Name(); }
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) stage.Step();
    return done();
  }

  train_test::TrainStage stage;
  std::vector<Event> events;
  // Told each event as it happens.
  std::function<void(const Event&)> onEvent;

 private:
  test::TempDirectory temp_{"ending"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
  std::shared_ptr<train_test::LayeredSource> files_;
};

}  // namespace game::ending_test
