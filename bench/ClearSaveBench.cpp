// What a puzzle stage's clear costs in saved data: the child's hearts go to the store, then
// the progress save writes the preferences file (to a temporary, flushed to disk, renamed).
// The file holds what a child's whole book would store. Printed beside the 33.3 ms a frame
// may take at 30 frames per second; worst_ms is the slowest clear of the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModeBase.h"
#include "game/interaction/PlayerController.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 30.0;

class BenchMode : public game::GameModeBase {
 public:
  std::string TypeName() const override { return "BenchMode"; }
};

// A store with every stage of ten stories stamped and each story's hearts and likes.
std::unique_ptr<engine::Preferences> FilledStore(const std::filesystem::path& file) {
  auto store = std::make_unique<engine::Preferences>(file);
  store->SetInt("Agreement", 1);
  store->SetInt("LastStage", 204);
  store->SetInt("NextStage", 205);
  for (int story = 0; story < 10; ++story) {
    char key[32];
    std::snprintf(key, sizeof key, "TenderHeart%04d", story);
    store->SetInt(key, 3);
    std::snprintf(key, sizeof key, "LikePoint%04d", story);
    store->SetInt(key, 40);
    for (int stage = 0; stage < 12; ++stage) {
      std::snprintf(key, sizeof key, "ClearNormal%06d", story * 100 + stage);
      store->SetInt(key, 1);
    }
  }
  if (auto saved = store->Save(); !saved) {
    std::fprintf(stderr, "%s\n", saved.ErrorMessage().c_str());
  }
  return store;
}

void BM_ClearSaves(benchmark::State& state) {
  const auto directory = std::filesystem::temp_directory_path() /
                         ("railbook-bench-clear-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  auto previous =
      engine::Preferences::SetInstance(FilledStore(directory / engine::Preferences::kFileName));
  {
    engine::World world;
    auto& scenes = world.Service<engine::SceneManager>();
    (void)scenes.SetBuildList({{"000205_Puzzle", "Scenes/Stage/000205_Puzzle.scene.json"},
                               {"000206_Puzzle", "Scenes/Stage/000206_Puzzle.scene.json"}});
    engine::Scene& scene =
        world.CreateScene("000205_Puzzle", "Scenes/Stage/000205_Puzzle.scene.json");
    scene.SetBuildIndex(0);
    world.SetActiveScene(scene);
    auto& mode = world.CreateGameObject("GameMode").AddComponent<BenchMode>();
    auto& player = world.CreateGameObject("Player").AddComponent<game::PlayerController>();
    game::GameModeBase::CurrentStageNo = 205;

    double worstMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
      state.PauseTiming();
      engine::GameObject& car = world.CreateGameObject("RoadCar");
      player.TouchObject(car);  // one heart earned in play
      state.ResumeTiming();
      const auto start = Clock::now();
      player.SaveTenderHeartPoint();
      mode.SaveStageNo();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      worstMs = std::max(worstMs, ms);
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["goal_ms"] = kFrameBudgetMs;
    game::GameModeBase::ResetStaticState();
  }
  engine::Preferences::SetInstance(std::move(previous));
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}
BENCHMARK(BM_ClearSaves)->Unit(benchmark::kMillisecond);

}  // namespace
