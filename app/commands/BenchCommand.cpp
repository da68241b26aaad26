#include "app/commands/BenchCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/GameBoot.h"
#include "app/commands/BenchDrive.h"
#include "app/commands/CommandArguments.h"
#include "app/render/FrameRenderer.h"
#include "app/render/OffscreenRenderer.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/trains/Train.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A log nobody reads: the bench times the game, not the log.
EventLog NoLog() {
  return EventLog([](std::string_view) {});
}

// The base of a headless run of `scene` for the bench: no listener, no kept data.
SimulationOptions RunOf(const BenchOptions& options, const std::string& scene, int frames) {
  SimulationOptions run;
  run.scene = scene;
  run.frames = frames;
  run.size = options.size;
  run.contentRoot = options.contentRoot;
  run.listen = false;
  return run;
}

int CountCars(const engine::World& world) {
  return static_cast<int>(world.FindObjectsOfType<game::Train>().size());
}

// The cars a stage has once it has loaded; an error when it does not run.
engine::Result<int> ProbeCars(const BenchOptions& options, const std::string& scene) {
  SimulationOptions run = RunOf(options, scene, BenchOptions::kWarmupFrames);
  int cars = 0;
  run.afterFrame = [&cars](engine::World& world, int) { cars = CountCars(world); };
  EventLog log = NoLog();
  auto ran = RunSimulation(run, log);
  if (!ran) return engine::Fail(ran.ErrorMessage());
  return cars;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

engine::Result<BenchOptions> ReadBenchArguments(const BenchArguments& arguments,
                                                const std::vector<std::string>& extras) {
  if (!extras.empty()) return engine::Fail("unknown argument '" + extras.front() + "'");
  BenchOptions options;
  if (!arguments.frames.empty()) {
    auto frames = ReadWholeNumber(arguments.frames, "--frames", 1, BenchOptions::kMaxFrames);
    if (!frames) return engine::Fail(frames.ErrorMessage());
    options.frames = *frames;
  }
  if (!arguments.size.empty()) {
    auto size = ReadSizeOption(arguments.size);
    if (!size) return engine::Fail(size.ErrorMessage());
    options.size = *size;
  }
  options.scenes = arguments.scenes;
  options.contentRoot = arguments.contentDir;
  return options;
}

engine::Result<std::vector<std::string>> ChooseBenchStages(const BenchOptions& options) {
  if (!options.scenes.empty()) return options.scenes;
  const std::filesystem::path root =
      options.contentRoot.empty() ? DefaultContentDir() : options.contentRoot;
  std::vector<engine::BuildEntry> stages;
  {
    engine::World world;
    world.Service<engine::ContentLocator>().SetRoot(root);
    auto& scenes = world.Service<engine::SceneManager>();
    if (auto listed = scenes.LoadBuildList("scenes.json"); !listed) {
      return engine::Fail(listed.ErrorMessage());
    }
    for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
      const engine::BuildEntry* entry = scenes.GetBuildEntry(i);
      if (entry && entry->IsStage()) stages.push_back(*entry);
    }
  }
  std::vector<std::string> chosen;
  for (const engine::BuildEntry& entry : stages) {
    if (entry.name.find("Puzzle") != std::string::npos) chosen.push_back(entry.name);
  }
  if (!chosen.empty()) return chosen;
  for (const engine::BuildEntry& entry : stages) {
    auto cars = ProbeCars(options, entry.name);
    if (!cars) return engine::Fail(cars.ErrorMessage());
    if (*cars > 0) chosen.push_back(entry.name);
  }
  if (chosen.empty()) {
    return engine::Fail("the build list (" + (root / "scenes.json").string() +
                        ") has no puzzle stage and no stage scene with cars; name a scene "
                        "with --scene");
  }
  return chosen;
}

engine::Result<BenchResult> BenchStage(const BenchOptions& options, const std::string& scene,
                                       FrameRenderer& renderer) {
  const int warmup = BenchOptions::kWarmupFrames;
  const int width = options.size.x;
  const int height = options.size.y;
  BenchDrive drive;
  BenchResult result;
  result.scene = scene;
  std::optional<std::string> renderError;
  Clock::time_point mark = Clock::now();

  SimulationOptions run = RunOf(options, scene, warmup + options.frames);
  run.touchSource = [&drive](engine::World& world, int frame) {
    return drive.TouchesAt(world, frame);
  };
  // Before the first frame, so texts measure with the font they are drawn with.
  run.prepare = [&renderer](engine::World& world) { renderer.InstallFonts(world); };
  run.afterFrame = [&](engine::World& world, int frame) {
    const Clock::time_point stepped = Clock::now();
    if (frame == warmup) result.cars = CountCars(world);
    if (frame > warmup && !renderError) {
      const double logic = Milliseconds(stepped - mark);
      result.logicMs += logic;
      result.worstLogicMs = std::max(result.worstLogicMs, logic);
      const Clock::time_point start = Clock::now();
      renderer.Build(world, width, height, 1.0f);
      const Clock::time_point listed = Clock::now();
      auto picture = RenderOffscreen(world, renderer, width, height, 1);
      const Clock::time_point drawn = Clock::now();
      if (!picture) renderError = picture.ErrorMessage();
      result.drawListMs += Milliseconds(listed - start);
      result.renderMs += Milliseconds(drawn - listed);
      ++result.frames;
    }
    mark = Clock::now();  // drawing is not the world's time
  };
  EventLog log = NoLog();
  auto ran = RunSimulation(run, log);
  if (!ran) return engine::Fail(ran.ErrorMessage());
  if (renderError) return engine::Fail("scene '" + scene + "': drawing: " + *renderError);
  if (result.frames > 0) {
    result.logicMs /= result.frames;
    result.drawListMs /= result.frames;
    result.renderMs /= result.frames;
  }
  result.drags = drive.Drags();
  return result;
}

std::string FormatBenchTable(const BenchOptions& options, const std::vector<BenchResult>& rows) {
  const std::vector<std::string> heads = {"stage",     "cars",     "drags",     "frames",
                                          "logic ms",  "worst ms", "sim fps",   "list ms",
                                          "render ms", "frame ms", "budget ms", "fits"};
  std::vector<std::vector<std::string>> cells;
  for (const BenchResult& r : rows) {
    cells.push_back({r.scene, std::to_string(r.cars), std::to_string(r.drags),
                     std::to_string(r.frames), Fixed(r.logicMs, 3), Fixed(r.worstLogicMs, 3),
                     Fixed(r.FramesPerSecond(), 1), Fixed(r.drawListMs, 3), Fixed(r.renderMs, 3),
                     Fixed(r.FrameMs(), 3), Fixed(BenchOptions::kBudgetMs, 1),
                     r.FrameMs() <= BenchOptions::kBudgetMs ? "yes" : "no"});
  }
  std::vector<size_t> widths(heads.size());
  for (size_t c = 0; c < heads.size(); ++c) {
    widths[c] = heads[c].size();
    for (const auto& row : cells) widths[c] = std::max(widths[c], row[c].size());
  }
  std::ostringstream out;
  out << "railbook bench: " << options.frames << " frames per stage after "
      << BenchOptions::kWarmupFrames << " to load, at " << options.size.x << "x" << options.size.y
      << "; budget " << Fixed(BenchOptions::kBudgetMs, 1) << " ms a frame (30 fps)\n";
  auto line = [&](const std::vector<std::string>& row) {
    std::string text;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - row[c].size(), ' ');
      // Names to the left, numbers to the right.
      text += c == 0 ? row[c] + pad : pad + row[c];
      if (c + 1 < row.size()) text += "  ";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << "\n";
  };
  line(heads);
  for (const auto& row : cells) line(row);
  out << "logic: the world's frame (touches, update, physics, routines, tweens); sim fps: "
         "frames simulated a second; list: the draw list; render: draw list and software "
         "raster; frame: logic + render\n";
  return out.str();
}

int RunBenchCommand(const BenchArguments& arguments, const std::vector<std::string>& extras) {
  auto fail = [](std::string message) { return FailCommand("bench", std::move(message)); };
  auto options = ReadBenchArguments(arguments, extras);
  if (!options) return fail(options.ErrorMessage());
  auto stages = ChooseBenchStages(*options);
  if (!stages) return fail(stages.ErrorMessage());
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  std::vector<BenchResult> rows;
  for (const std::string& scene : *stages) {
    auto row = BenchStage(*options, scene, *renderer);
    if (!row) return fail(row.ErrorMessage());
    rows.push_back(std::move(row).Value());
  }
  std::cout << FormatBenchTable(*options, rows);
  return FinishStdout("bench");
}

}  // namespace app
