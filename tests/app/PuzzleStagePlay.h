#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameBoot.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/io/DataDirectory.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/GameModePuzzle.h"
#include "game/input/InputUtility.h"
#include "game/trains/Train.h"
#include "game/ui/UISystem.h"
#include "support/TempDirectory.h"

namespace app::puzzle_test {

// One drag of a touch script that clears a stage: the finger starts on `car` and follows
// the rail cells of `via`; it goes on past the last one (the car lags behind the finger)
// until the two named cars are coupled.
struct ScriptedDrag {
  std::string car;
  std::vector<std::pair<int, int>> via;
  engine::Vector3 past;
  std::pair<std::string, std::string> coupled;
};

// The drags that clear each shipped puzzle stage, by scene name.
inline const std::map<std::string, std::vector<ScriptedDrag>>& ClearScripts() {
  const engine::Vector3 right{1.5f, 0.0f, 0.0f};
  const engine::Vector3 left{-1.5f, 0.0f, 0.0f};
  static const std::map<std::string, std::vector<ScriptedDrag>> scripts{
      {"000001_Puzzle", {{"TrainRed_1", {{12, 3}}, right, {"TrainRed_1", "TrainRed_2"}}}},
      {"000002_Puzzle",
       {{"TrainBlue_1", {{12, 2}}, right, {"TrainBlue_1", "TrainBlue_2"}},
        {"TrainYellow_1", {{12, 0}}, right, {"TrainYellow_1", "TrainYellow_2"}},
        // Up the junction's branch to the siding.
        {"TrainRed_1", {{5, 4}, {6, 5}, {7, 6}, {12, 6}}, right, {"TrainRed_1", "TrainRed_2"}}}},
      // To the car on the right, then back with it to the one on the left.
      {"000003_Puzzle",
       {{"TrainGreen_1", {{13, 6}}, right, {"TrainGreen_1", "TrainGreen_2"}},
        {"TrainGreen_1", {{5, 6}}, left, {"TrainGreen_1", "TrainGreen_3"}}}},
  };
  return scripts;
}

// The shipped game on a 1280 x 720 screen with a data directory of its own: booted at a
// stage, with the UI layer the game's start-up makes after the other services, driven
// frame by frame with touch samples of finger 0.
class PuzzleStagePlay : public testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  // How far the finger moves on the ground per frame: a calm child's drag.
  static constexpr float kFingerStep = 0.2f;
  // A flick is measured over the last three moves of a finger.
  static constexpr int kRestFrames = 3;

  PuzzleStagePlay() { world_.Service<engine::Screen>().SetSize(kWidth, kHeight); }

  void Boot(const std::string& scene) {
    BootOptions options;
    options.scene = scene;
    options.dataDir = data_.Path();
    auto booted = BootGame(world_, options);
    ASSERT_TRUE(booted) << booted.ErrorMessage();
    ASSERT_EQ(booted->sceneName, scene);
  }

  engine::SceneManager& Scenes() { return world_.Service<engine::SceneManager>(); }
  // The shipped build list without the picture book, as a build missing a scene.
  void WithoutTheBook() {
    std::vector<engine::BuildEntry> list;
    for (int i = 0; i < Scenes().SceneCountInBuildSettings(); ++i) {
      if (Scenes().GetBuildEntry(i)->name != "MainMenu") list.push_back(*Scenes().GetBuildEntry(i));
    }
    ASSERT_TRUE(Scenes().SetBuildList(list).Ok());
  }
  bool IsLoaded(const std::string& name) {
    const engine::Scene* scene = Scenes().GetSceneByName(name);
    return scene && scene->IsLoaded();
  }
  std::string ActiveScene() { return world_.ActiveScene().Name(); }

  // One frame, then whatever the test watches each frame with.
  void Step() {
    world_.Step();
    if (afterFrame_) afterFrame_();
  }

  // Steps until the condition holds, at most `limit` frames; false when it never did.
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }

  game::GameModePuzzle* Mode() { return world_.FindObjectOfType<game::GameModePuzzle>(); }
  game::Train* Car(const std::string& name) {
    engine::GameObject* object = world_.Find(name);
    return object ? object->GetComponent<game::Train>() : nullptr;
  }
  bool Coupled(const std::string& a, const std::string& b) {
    game::Train* first = Car(a);
    game::Train* second = Car(b);
    return first && second && (first->FrontTrain() == second || first->BackTrain() == second);
  }

  // The stage is ready for the child: its start window is up and the screen uncovered.
  bool ReadyToPlay() {
    const game::UISystem* ui = game::UISystem::Get();
    return (IsLoaded("StageUI_Start") || IsLoaded("StageUI_Easy")) && ui && ui->IsSetuped() &&
           ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
  }

  engine::Vector2 ScreenOf(engine::Vector3 ground) {
    const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(ground);
    return {p.x, p.y};
  }

  // One frame with finger 0 at a screen point.
  void Touch(engine::TouchPhase phase, engine::Vector2 screen) {
    world_.Service<engine::TouchDevice>().SetNextFrameTouches({{0, phase, screen}});
    fed_.push_back({phase, screen});
    Step();
  }
  void Tap(engine::Vector2 screen) {
    Touch(engine::TouchPhase::Began, screen);
    Touch(engine::TouchPhase::Ended, screen);
  }

  // Finger 0 lands on the first ground point, follows the path at the finger's pace,
  // stays on its end until `arrived` holds (at most `holdLimit` frames), rests a moment
  // (so the lift is no flick) and lifts. False when it never arrived.
  bool Drag(const std::vector<engine::Vector3>& path, const std::function<bool()>& arrived,
            int holdLimit = 120) {
    Touch(engine::TouchPhase::Began, ScreenOf(path.front()));
    for (size_t i = 1; i < path.size(); ++i) {
      const engine::Vector3 from = path[i - 1];
      const engine::Vector3 to = path[i];
      const int steps = std::max(1, static_cast<int>((to - from).Magnitude() / kFingerStep));
      for (int s = 1; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        Touch(engine::TouchPhase::Moved, ScreenOf(from + (to - from) * t));
      }
    }
    const engine::Vector2 end = ScreenOf(path.back());
    for (int i = 0; i < holdLimit && !arrived(); ++i) Touch(engine::TouchPhase::Stationary, end);
    const bool done = arrived();
    for (int i = 0; i < kRestFrames; ++i) Touch(engine::TouchPhase::Stationary, end);
    Touch(engine::TouchPhase::Ended, end);
    return done;
  }

  // Runs a touch script of drags; false (with a message) when a drag does not end in its
  // coupling.
  testing::AssertionResult PlayScript(const std::vector<ScriptedDrag>& script) {
    for (const ScriptedDrag& drag : script) {
      std::vector<engine::Vector3> path{At(drag.car)};
      for (const auto& [x, y] : drag.via) path.push_back(Cell(x, y));
      path.push_back(path.back() + drag.past);
      const std::string a = drag.coupled.first;
      const std::string b = drag.coupled.second;
      if (!Drag(path, [this, a, b] { return Coupled(a, b); })) {
        return testing::AssertionFailure()
               << "dragging " << drag.car << " did not couple " << a << " and " << b << "; "
               << drag.car << " stopped at " << At(drag.car).x << ", " << At(drag.car).z;
      }
    }
    return testing::AssertionSuccess();
  }

  // A car's place on the ground.
  engine::Vector3 At(const std::string& car) {
    game::Train* train = Car(car);
    return train ? train->GetTransform().Position() : engine::Vector3::Zero();
  }
  // The rail centre of a cell of the stage's grid (the map lies at the origin).
  static engine::Vector3 Cell(int x, int y) {
    return {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.4f};
  }

  struct Fed {
    engine::TouchPhase phase;
    engine::Vector2 screen;
  };

  // The process-wide state the game uses, pointed at the test's own data directory and
  // put back only after the world has gone.
  class GameState {
   public:
    explicit GameState(const std::filesystem::path& data)
        : previous_(engine::Preferences::SetInstance(
              std::make_unique<engine::Preferences>(data / engine::Preferences::kFileName))) {
      game::GameModeBase::ResetStaticState();
    }
    ~GameState() {
      engine::Preferences::SetInstance(std::move(previous_));
      engine::DataDirectory::ClearOverride();
      game::GameModeBase::ResetStaticState();
    }
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

   private:
    std::unique_ptr<engine::Preferences> previous_;
  };

  engine::ScopedLogCapture log_;
  test::TempDirectory data_{"puzzle-play"};
  GameState state_{data_.Path()};
  engine::World world_;
  std::vector<Fed> fed_;
  std::function<void()> afterFrame_;
};

}  // namespace app::puzzle_test
