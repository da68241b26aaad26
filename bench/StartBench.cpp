// A headless start: the game booted on the first puzzle stage and run until it has
// loaded, as `railbook simulate` starts. Clips are decoded when first played, so a start
// decodes only what it plays (the stage's music), not every clip the sound player lists.
#include <benchmark/benchmark.h>

#include "bench/BenchBoot.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

void BM_HeadlessStart(benchmark::State& state) {
  const bench::ScratchData data("railbook-bench-start");
  engine::ScopedLogCapture quiet;
  int clips = 0;
  int decoded = 0;
  for (auto _ : state) {
    engine::World world;
    if (!bench::BootStage(state, world, "000001_Puzzle", 1280, 720, data)) break;
    for (int i = 0; i < 3; ++i) world.Step();
    const auto& cache = world.Service<engine::AudioClipCache>();
    clips = cache.ClipCount();
    decoded = cache.DecodedCount();
  }
  state.counters["clips"] = clips;
  state.counters["decoded"] = decoded;
  state.counters["goal_decoded"] = 1;  // the music that starts with the stage
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond);

}  // namespace
