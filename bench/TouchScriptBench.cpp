// Reading touch scripts: a script of n taps, each on its own frame and one of four
// fingers, parsed and compiled as `railbook simulate --script` does. The time per entry
// stays flat as n grows.
#include <benchmark/benchmark.h>

#include <string>

#include "app/simulate/TouchScript.h"

namespace {

std::string TapScript(int taps) {
  std::string json = R"({"gestures": [)";
  for (int i = 0; i < taps; ++i) {
    if (i > 0) json += ',';
    json += R"({"type": "tap", "frame": )" + std::to_string(2 * (i / 4) + 1) + R"(, "finger": )" +
            std::to_string(i % 4) + R"(, "at": {"screen": [)" + std::to_string(100 + i % 800) +
            ", 360]}}";
  }
  return json + "]}";
}

void BM_ParseTapScript(benchmark::State& state) {
  const std::string json = TapScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto script = app::TouchScript::Parse(json);
    if (!script) {
      state.SkipWithError(script.ErrorMessage().c_str());
      break;
    }
    benchmark::DoNotOptimize(script->LastFrame());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(BM_ParseTapScript)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
