#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/simulate/FrameLimit.h"
#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

class FrameRenderer;

// `railbook bench` as the command line gives it; empty means not given.
struct BenchArguments {
  std::string frames;
  std::string size;
  std::vector<std::string> scenes;  // --scene, any number of times
  std::string contentDir;
};

struct BenchOptions {
  static constexpr int kDefaultFrames = 300;
  static constexpr int kMaxFrames = kMaxRunFrames;
  // Frames run before the timing starts: the stage loads and its markers arrive.
  static constexpr int kWarmupFrames = 3;
  // One frame at the game's 30 frames per second.
  static constexpr double kBudgetMs = 1000.0 / 30.0;

  int frames = kDefaultFrames;  // timed frames per stage
  engine::Vector2Int size{1280, 720};
  // Build-list names or content paths; empty: the puzzle stages of the build list.
  std::vector<std::string> scenes;
  std::filesystem::path contentRoot;  // empty: the program's content folder
};

// One stage's timings, in milliseconds per timed frame.
struct BenchResult {
  std::string scene;
  int cars = 0;
  int frames = 0;
  int drags = 0;
  double logicMs = 0.0;       // the world's frame: input, update, physics, routines, tweens
  double worstLogicMs = 0.0;  // the slowest timed frame
  double drawListMs = 0.0;    // the portable renderer's draw list
  double renderMs = 0.0;      // the whole picture: draw list and software raster

  double FramesPerSecond() const { return logicMs > 0.0 ? 1000.0 / logicMs : 0.0; }
  double FrameMs() const { return logicMs + renderMs; }
};

engine::Result<BenchOptions> ReadBenchArguments(const BenchArguments& arguments,
                                                const std::vector<std::string>& extras = {});

// The stages to time: the build list's puzzle stages (a "/Stage/" path and "Puzzle" in the
// name); without any, every stage scene of the build list that has cars. An error when
// there is none of either.
engine::Result<std::vector<std::string>> ChooseBenchStages(const BenchOptions& options);

// Runs one stage headless for the warm-up and the timed frames, driven by BenchDrive,
// drawing every timed frame offscreen with `renderer`.
engine::Result<BenchResult> BenchStage(const BenchOptions& options, const std::string& scene,
                                       FrameRenderer& renderer);

// The plain text report: a heading and an aligned table, one row per stage, every cost
// beside the budget of one frame.
std::string FormatBenchTable(const BenchOptions& options, const std::vector<BenchResult>& rows);

// `railbook bench ...`: the table on stdout and 0, or 1 with a one-line message.
int RunBenchCommand(const BenchArguments& arguments, const std::vector<std::string>& extras = {});

}  // namespace app
