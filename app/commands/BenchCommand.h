#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/GeneratedStage.h"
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
  // The goals each figure stands beside: logic within 1 % of a frame, a run with its
  // event log at 20,000 frames a second, the picture within a quarter of a frame (half
  // above 1280x720 pixels), a stage torn down within a frame.
  static constexpr double kLogicGoalMs = kBudgetMs / 100.0;
  static constexpr double kLoggedGoalFps = 20'000.0;
  static constexpr double kRenderGoalMs = kBudgetMs / 4.0;
  static constexpr double kLargeRenderGoalMs = kBudgetMs / 2.0;
  static constexpr double kChangeGoalMs = kBudgetMs;

  // Without --frames a long build list times fewer frames per stage, so the whole bench
  // stays within about this many timed pictures (but never under kFewestFrames a stage).
  static constexpr int kFramesInAll = 3600;
  static constexpr int kFewestFrames = 60;

  int frames = kDefaultFrames;  // timed frames per stage
  engine::Vector2Int size{1280, 720};
  // Build-list names or content paths, or a generated stage's label ("Generated68x31");
  // empty: the puzzle stages of the build list and the generated stages.
  std::vector<std::string> scenes;
  std::filesystem::path contentRoot;  // empty: the program's content folder

  // The timed frames per stage when --frames is not given, for `stages` stages.
  static int DefaultFramesFor(int stages);

  double RenderGoalMs() const {
    return static_cast<long long>(size.x) * size.y <= 1280LL * 720LL ? kRenderGoalMs
                                                                     : kLargeRenderGoalMs;
  }
};

// One stage's timings, in milliseconds per timed frame.
struct BenchResult {
  std::string scene;
  int cars = 0;
  int frames = 0;
  // The frame rate the world paces to at the last timed frame (a story stage lowers it).
  int targetFps = 0;
  int drags = 0;
  double logicMs = 0.0;       // the world's frame: input, update, physics, routines, tweens
  double worstLogicMs = 0.0;  // the slowest timed frame
  double drawListMs = 0.0;    // the portable renderer's draw list
  double renderMs = 0.0;      // the whole picture: draw list and software raster
  // The same frames without pictures: nothing listening, then with the event log
  // written as `railbook simulate` writes it.
  double logicOnlyMs = 0.0;
  double loggedMs = 0.0;
  double changeMs = 0.0;  // tearing the stage down at the end, as a stage change does

  // Logic between pictures (caches cold), logic alone, logic with its log.
  double FramesPerSecond() const { return PerSecond(logicMs); }
  double LogicFramesPerSecond() const { return PerSecond(logicOnlyMs); }
  double LoggedFramesPerSecond() const { return PerSecond(loggedMs); }
  double FrameMs() const { return logicMs + renderMs; }
  // The goals this row misses, by column name; empty when it meets them all.
  std::vector<std::string> MissedGoals(const BenchOptions& options) const;

 private:
  static double PerSecond(double ms) { return ms > 0.0 ? 1000.0 / ms : 0.0; }
};

engine::Result<BenchOptions> ReadBenchArguments(const BenchArguments& arguments,
                                                const std::vector<std::string>& extras = {});

// The stages to time: the build list's puzzle stages (a "/Stage/" path and "Puzzle" in the
// name); without any, every stage scene of the build list that has cars. An error when
// there is none of either. The generated stages come on top (RunBenchCommand).
engine::Result<std::vector<std::string>> ChooseBenchStages(const BenchOptions& options);

// Runs one stage headless for the warm-up and the timed frames, driven by BenchDrive,
// drawing every timed frame offscreen with `renderer`; then twice more without pictures
// (alone, and with the event log), tearing the stage down at the end of the last.
engine::Result<BenchResult> BenchStage(const BenchOptions& options, const std::string& scene,
                                       FrameRenderer& renderer);

// The plain text report: a heading and an aligned table, one row per stage and a last
// row with the goal of each column, every cost beside the budget of one frame.
std::string FormatBenchTable(const BenchOptions& options, const std::vector<BenchResult>& rows);

// The stages made up for the bench: many cars on a mid-sized grid, and a big grid.
std::vector<GeneratedStage> BenchGeneratedStages();

// `railbook bench ...`: the table on stdout and 0, or 1 with a one-line message.
int RunBenchCommand(const BenchArguments& arguments, const std::vector<std::string>& extras = {});

}  // namespace app
