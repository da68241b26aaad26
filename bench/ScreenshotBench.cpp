// The memory a big screenshot takes: the process's peak resident size while
// `railbook screenshot` draws a stage at 2560x1600 with 2x supersampling, beside the
// goal. Linux only (the peak is reset and read through /proc/self).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/commands/ScreenshotCommand.h"

namespace {

constexpr double kGoalMegabytes = 150.0;

// Starts the peak resident size afresh from the current size.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear);
}

// VmHWM, in megabytes (10^6 bytes); 0 when it cannot be read.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0 / 1e6;
  }
  return 0.0;
}

void BM_ScreenshotPeakMemory(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "railbook-bench-screenshot";
  std::filesystem::create_directories(folder);
  app::ScreenshotRequest request;
  request.boot.scene = "000003_Puzzle";
  request.boot.dataDir = folder;
  request.output = (folder / "shot.png").string();
  request.size = {2560, 1600};
  request.frame = 30;
  request.supersample = 2;
  double peak = 0.0;
  for (auto _ : state) {
    if (!ResetPeak()) {
      state.SkipWithError("cannot reset the peak resident size");
      break;
    }
    if (auto written = app::TakeScreenshot(request); !written) {
      state.SkipWithError(written.ErrorMessage().c_str());
      break;
    }
    peak = std::max(peak, PeakMegabytes());
  }
  std::filesystem::remove_all(folder);
  state.counters["peak_MB"] = peak;
  state.counters["goal_MB"] = kGoalMegabytes;
}
BENCHMARK(BM_ScreenshotPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
