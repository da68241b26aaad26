// The software picture of a shipped stage at 1280x720 and 2048x1536, batched (as the
// program draws) and the plain way (one shape per call, all blended, sky included): the
// cost before and after batching, in one run, beside the goal of a quarter frame (half
// a frame for the bigger picture).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
#include "bench/BenchBoot.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

constexpr double kFrameMs = 1000.0 / 30.0;

void BM_SoftwarePicture(benchmark::State& state) {
  const bool reference = state.range(0) == 1;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const bench::ScratchData data("railbook-bench-picture");
  engine::ScopedLogCapture quiet;
  engine::World world;
  if (!bench::BootStage(state, world, "000003_Puzzle", width, height, data)) return;
  std::unique_ptr<app::FrameRenderer> renderer = app::FrameRenderer::WithSystemFont();
  renderer->InstallFonts(world);
  renderer->SetShowLabel(false);
  for (int i = 0; i < 45; ++i) world.Step();  // faded in
  app::OffscreenRenderer target(reference ? app::SdlBackend::Mode::Reference
                                          : app::SdlBackend::Mode::Batched);
  for (auto _ : state) {
    auto picture = target.Render(world, *renderer, width, height, 1);
    if (!picture) {
      state.SkipWithError(picture.ErrorMessage().c_str());
      break;
    }
    benchmark::DoNotOptimize(picture->pixels.data());
  }
  const bool large = static_cast<long long>(width) * height > 1280LL * 720LL;
  state.counters["goal_ms"] = large ? kFrameMs / 2.0 : kFrameMs / 4.0;
  state.SetLabel(reference ? "plain" : "batched");
}
BENCHMARK(BM_SoftwarePicture)
    ->Args({0, 1280, 720})
    ->Args({1, 1280, 720})
    ->Args({0, 2048, 1536})
    ->Args({1, 2048, 1536})
    ->Unit(benchmark::kMillisecond);

}  // namespace
