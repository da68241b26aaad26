// A headless start: the game booted on the first puzzle stage and run until it has
// loaded, as `railbook simulate` starts. Clips are decoded when first played, so a start
// decodes none (the goal beside the count).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameBoot.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace {

void BM_HeadlessStart(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / "railbook-bench-start";
  std::filesystem::create_directories(data);
  engine::ScopedLogCapture quiet;
  int clips = 0;
  int decoded = 0;
  for (auto _ : state) {
    engine::World world;
    world.Service<engine::Screen>().SetSize(1280, 720);
    app::BootOptions boot;
    boot.scene = "000001_Puzzle";
    boot.dataDir = data;
    auto booted = app::BootGame(world, boot);
    if (!booted) {
      state.SkipWithError(booted.ErrorMessage().c_str());
      break;
    }
    for (int i = 0; i < 3; ++i) world.Step();
    const auto& cache = world.Service<engine::AudioClipCache>();
    clips = cache.ClipCount();
    decoded = cache.DecodedCount();
  }
  std::filesystem::remove_all(data);
  state.counters["clips"] = clips;
  state.counters["decoded"] = decoded;
  state.counters["goal_decoded"] = 0;
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond);

}  // namespace
