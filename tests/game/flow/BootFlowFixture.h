/*
 * Runs the game from its content folder inside a GoogleTest fixture, so a test can boot it, step
 * it frame by frame, press its buttons and read what it reported. SetUp replaces state shared by
 * the whole process (the game mode statics, the preferences, the storage and the event sink), and
 * TearDown puts it back, so tests do not leak into each other. A test changes preferences or the
 * build list first, then calls Boot, then steps, since Boot only asks for the scene. Each reported
 * event is copied into a list with its frame number, and the query helpers filter that list.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "game/GameComponents.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/Startup.h"
#include "game/input/InputUtility.h"
#include "support/TempDirectory.h"

namespace game::test {

// The shipped boot, title and window scenes in a world started as the game starts, with
// preferences and recordings in a scratch folder and the game's event reports collected.
class BootFlowFixture : public ::testing::Test {
 protected:
  // An owned copy of one report, because the type arrives as a string_view that may not outlive
  // the call. Fields are keyed by name, so if a report repeats a key the last value stays.
  struct Event {
    long long frame = 0;
    std::string type;
    std::map<std::string, SimulationEvents::Value> fields;
  };

  void SetUp() override {
    GameModeBase::ResetStaticState();
    // SetInstance hands back the instance it replaces, and the fixture owns that one until
    // TearDown returns it.
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    // The sink captures this, so it must be taken out again before the fixture's members go.
    previousSink_ = SimulationEvents::SetSink(
        [this](std::string_view type, const SimulationEvents::Fields& fields) {
          Event event{world.GetTime().frameCount, std::string(type), {}};
          for (const auto& field : fields) event.fields[field.key] = field.value;
          events.push_back(std::move(event));
        });
    // The root comes before the two loads below, which name their files without a folder.
    world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
    RegisterGameComponents(world.Service<engine::ComponentRegistry>());
    // A fatal failure here skips the test body, but GoogleTest still runs TearDown, so the
    // process-wide state is restored either way.
    ASSERT_TRUE(Scenes().LoadBuildList("scenes.json").Ok());
    ASSERT_TRUE(world.Service<engine::AssetRegistry>().LoadManifest("assets.json").Ok());
  }
  // The sink goes back first. Members are destroyed in reverse order, so events is gone before
  // world is, and a report made while the world is torn down must not reach the lambda.
  void TearDown() override {
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  static engine::Preferences& Prefs() { return engine::Preferences::Instance(); }
  engine::SceneManager& Scenes() { return world.Service<engine::SceneManager>(); }

  // The build list without one scene, as a game that does not have it yet.
  void DropFromBuildList(const std::string& scene) {
    // Entries are copied into a new list in their old order, and the manager's own list is
    // replaced only after the loop. A name that is not listed leaves the list as it was.
    std::vector<engine::BuildEntry> entries;
    for (int i = 0; i < Scenes().SceneCountInBuildSettings(); ++i) {
      if (Scenes().GetBuildEntry(i)->name != scene) entries.push_back(*Scenes().GetBuildEntry(i));
    }
    ASSERT_TRUE(Scenes().SetBuildList(entries).Ok());
  }

  // Starts the game at `scene` as the program does.
  void Boot(const std::string& scene = "boot") {
    Startup::StartupFunction();
    Scenes().LoadSceneAsync(scene, engine::LoadSceneMode::Single);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // Steps until the predicate holds; false after `limit` frames.
  template <class F>
  bool StepUntil(F done, int limit = 300) {
    // The predicate is checked before each step, so a condition that already holds costs no frame,
    // and once more after the last step. With the default limit that is at most 300 steps and 301
    // checks.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Step();
    }
    return done();
  }
  bool IsLoaded(const std::string& scene) {
    const engine::Scene* found = Scenes().GetSceneByName(scene);
    return found && found->IsLoaded();
  }
  bool IsActiveScene(const std::string& scene) { return world.ActiveScene().Name() == scene; }

  // The object at a path of names from a root object of a loaded scene, also inactive.
  engine::GameObject* Object(const std::string& path) {
    // "TitleUI/TouchPanel" splits into the root "TitleUI" and the child path "TouchPanel". Without
    // a slash, find gives npos and substr takes the whole path as the root name.
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (int i = 0; i < Scenes().SceneCount(); ++i) {
      engine::Scene* scene = Scenes().GetSceneAt(i);
      if (!scene || !scene->IsLoaded()) continue;
      for (engine::GameObject* object : scene->RootObjects()) {
        if (object->Name() != root) continue;
        if (slash == std::string::npos) return object;
        // A root of the right name without this child does not end the search; a later root, or
        // another loaded scene, may have it.
        if (engine::Transform* child = object->GetTransform().Find(path.substr(slash + 1)))
          return &child->GetGameObject();
      }
    }
    return nullptr;
  }
  // Calls the button directly, with no touch and no step, so what it does at once can be checked
  // on the next line. A failed ASSERT returns from Click only; the test itself goes on.
  void Click(const std::string& path) {
    engine::GameObject* object = Object(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->PointerClick(engine::PointerEventData{});
  }
  // Finger 0 lands at a screen point in the next frame and lifts in the one after.
  void Tap(float x = 640, float y = 360) {
    // Takes two frames in all. Touches are set before the step that should see them.
    auto& touches = world.Service<engine::TouchDevice>();
    touches.SetNextFrameTouches({engine::Touch{0, engine::TouchPhase::Began, {x, y}}});
    world.Step();
    touches.SetNextFrameTouches({engine::Touch{0, engine::TouchPhase::Ended, {x, y}}});
    world.Step();
  }

  // The pointers lead into events and become invalid when another event is added, so use them
  // before the next step or click.
  std::vector<const Event*> EventsOf(const std::string& type) const {
    std::vector<const Event*> found;
    for (const Event& event : events) {
      if (event.type == type) found.push_back(&event);
    }
    return found;
  }
  // The scenes asked for, in order.
  std::vector<std::string> Requested() const {
    std::vector<std::string> scenes;
    for (const Event* event : EventsOf("scene_request"))
      scenes.push_back(std::get<std::string>(event->fields.at("scene")));
    return scenes;
  }
  // Throws if the event has no such field or the field is not text, which GoogleTest reports as a
  // failure.
  static std::string Text(const Event& event, const std::string& key) {
    return std::get<std::string>(event.fields.at(key));
  }

  ::test::TempDirectory temp_{"boot-flow"};
  std::optional<engine::ScopedStorage> storage_;
  // Declared after temp_ and storage_, so it is destroyed before the scratch folder goes.
  engine::World world;
  std::vector<Event> events;

 private:
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
};

}  // namespace game::test
