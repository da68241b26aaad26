/*
 * Measures how long stages take to step, draw and tear down, and prints the figures as a table
 * against fixed goals. The command reads its options, chooses the stages, adds generated ones,
 * settles the frame count and then benches stage after stage with one shared renderer. Each stage
 * is simulated three times: with pictures, without them, and without them but with the event log.
 * The timing lives in callbacks that the simulation calls after each frame, so they capture local
 * state by reference and that state has to outlive the run.
 */
#include "app/commands/BenchCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>

#include "app/GameBoot.h"
#include "app/commands/BenchDrive.h"
#include "app/commands/CommandArguments.h"
#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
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
  // Each frame overwrites the count, so what remains is the count after the last warm-up frame,
  // when the stage has had its time to load.
  run.afterFrame = [&cars](engine::World& world, int) { cars = CountCars(world); };
  EventLog log = NoLog();
  auto ran = RunSimulation(run, log);
  if (!ran) return engine::Fail(ran.ErrorMessage());
  return cars;
}

// The bench's drags drive the run.
SimulationOptions Driven(SimulationOptions run, BenchDrive& drive) {
  // The drive is held by reference and keeps its own state between frames, so it must outlive the
  // run, and each run needs a fresh one.
  run.touchSource = [&drive](engine::World& world, int frame) {
    return drive.TouchesAt(world, frame);
  };
  return run;
}

// Logic alone over the timed frames: mean milliseconds a frame, and the drags made. With
// `logged` the game's events are listened to and written out as simulate writes them
// (into memory, so the disk does not time in). With `changeMs` the stage is torn down
// after the last frame and that is timed.
engine::Result<std::pair<double, int>> TimeLogic(const BenchOptions& options,
                                                 const std::string& scene, bool logged,
                                                 double* changeMs) {
  const int warmup = BenchOptions::kWarmupFrames;
  // The clock starts at the end of frame `warmup` and stops at the end of frame `last`, so exactly
  // `options.frames` frames lie between. With 300 frames asked for, that is warmup + 1 through
  // warmup + 300.
  const int last = warmup + options.frames;
  BenchDrive drive;
  SimulationOptions run = Driven(RunOf(options, scene, last), drive);
  run.listen = logged;
  Clock::time_point begin;
  Clock::time_point end;
  run.afterFrame = [&](engine::World& world, int frame) {
    if (frame == warmup) begin = Clock::now();
    if (frame != last) return;
    // Taken before the teardown below, so unloading the scene does not count towards the mean
    // frame time.
    end = Clock::now();
    if (!changeMs) return;
    const Clock::time_point before = Clock::now();
    world.UnloadSceneImmediate(world.ActiveScene());
    *changeMs = Milliseconds(Clock::now() - before);
  };
  std::string written;
  EventLog log([&written](std::string_view line) {
    // Emptying the buffer once it passes 1 MiB (1u << 20 bytes) keeps a long run from growing it
    // without end, while each line still costs its append.
    if (written.size() > (1u << 20)) written.clear();
    written.append(line);
    written.push_back('\n');
  });
  auto ran = RunSimulation(run, log);
  if (!ran) return engine::Fail(ran.ErrorMessage());
  return std::pair<double, int>{Milliseconds(end - begin) / options.frames, drive.Drags()};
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
    // The lower bound of 1 matters beyond the input check: TimeLogic divides by this count.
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
  // Named scenes are taken as given, without a look at the build list; a wrong name shows up only
  // when the stage is run.
  if (!options.scenes.empty()) return options.scenes;
  const std::filesystem::path root =
      options.contentRoot.empty() ? DefaultContentDir() : options.contentRoot;
  std::vector<engine::BuildEntry> stages;
  {
    // This world serves only to read the build list. Its block ends before ProbeCars starts
    // simulations of its own, and the entries are copied into `stages` because they are used after
    // it is gone.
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
    // Stages are recognised by the exact text "Puzzle" in the name, capital included. One match is
    // enough to skip the probing below.
    if (entry.name.find("Puzzle") != std::string::npos) chosen.push_back(entry.name);
  }
  if (!chosen.empty()) return chosen;
  for (const engine::BuildEntry& entry : stages) {
    // Probing runs each stage through its warm-up, so this path is much slower than the name
    // match, and a single stage that fails to run ends the whole choice.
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

int BenchOptions::DefaultFramesFor(int stages) {
  // Guards the division below. Otherwise the total is shared out, so twice the stages means half
  // the frames each, until the clamp stops it at the fewest or the default count.
  if (stages <= 0) return kDefaultFrames;
  return std::clamp(kFramesInAll / stages, kFewestFrames, kDefaultFrames);
}

std::vector<std::string> BenchResult::MissedGoals(const BenchOptions& options) const {
  std::vector<std::string> missed;
  // A figure exactly on its goal counts as met. Times are missed when above the goal, but the
  // logged figure is a rate and is missed when below it.
  if (logicOnlyMs > BenchOptions::kLogicGoalMs) missed.push_back("logic fps");
  if (worstLogicMs > BenchOptions::kBudgetMs) missed.push_back("worst");
  if (LoggedFramesPerSecond() < BenchOptions::kLoggedGoalFps) missed.push_back("log fps");
  if (renderMs > options.RenderGoalMs()) missed.push_back("render");
  if (changeMs > BenchOptions::kChangeGoalMs) missed.push_back("change");
  return missed;
}

std::vector<GeneratedStage> BenchGeneratedStages() {
  return {GeneratedStage{68, 31, 128}, GeneratedStage{152, 55, 128}};
}

// Runs the stage with pictures first, then twice through TimeLogic without them, and merges all
// three into one row. The drag count comes from the second run and the teardown time from the
// third. An error in one of them drops the whole row.
engine::Result<BenchResult> BenchStage(const BenchOptions& options, const std::string& scene,
                                       FrameRenderer& renderer) {
  const int warmup = BenchOptions::kWarmupFrames;
  const int width = options.size.x;
  const int height = options.size.y;
  BenchResult result;
  result.scene = scene;
  // The frame callback returns nothing, so a drawing error is parked here. Later frames then skip
  // timing and drawing, and the error is reported once the run has ended.
  std::optional<std::string> renderError;
  OffscreenRenderer target;  // one surface for every picture of the stage
  {
    BenchDrive drive;
    Clock::time_point mark = Clock::now();
    SimulationOptions run = Driven(RunOf(options, scene, warmup + options.frames), drive);
    // Before the first frame, so texts measure with the font they are drawn with.
    run.prepare = [&renderer](engine::World& world) { renderer.InstallFonts(world); };
    run.afterFrame = [&](engine::World& world, int frame) {
      const Clock::time_point stepped = Clock::now();
      if (frame == warmup) result.cars = CountCars(world);
      if (frame > warmup && !renderError) {
        // `mark` was set at the end of the previous callback, so this span covers the world's step
        // alone. The warm-up frames set it too, which gives the first timed frame a proper start.
        const double logic = Milliseconds(stepped - mark);
        result.logicMs += logic;
        result.worstLogicMs = std::max(result.worstLogicMs, logic);
        const Clock::time_point start = Clock::now();
        // Built once on its own only to time the draw list. The render time starts after this
        // call, so the two figures are separate measurements.
        renderer.Build(world, width, height, 1.0f);
        const Clock::time_point listed = Clock::now();
        auto picture = target.Render(world, renderer, width, height, 1);
        const Clock::time_point drawn = Clock::now();
        if (!picture) renderError = picture.ErrorMessage();
        result.drawListMs += Milliseconds(listed - start);
        result.renderMs += Milliseconds(drawn - listed);
        ++result.frames;
        result.targetFps = world.GetTime().targetFrameRate;
      }
      mark = Clock::now();  // drawing is not the world's time
    };
    EventLog log = NoLog();
    auto ran = RunSimulation(run, log);
    if (!ran) return engine::Fail(ran.ErrorMessage());
    if (renderError) return engine::Fail("scene '" + scene + "': drawing: " + *renderError);
  }
  // Up to here the fields hold sums; this turns them into means per frame. `worstLogicMs` is a
  // maximum and is left alone.
  if (result.frames > 0) {
    result.logicMs /= result.frames;
    result.drawListMs /= result.frames;
    result.renderMs /= result.frames;
  }
  auto alone = TimeLogic(options, scene, false, nullptr);
  if (!alone) return engine::Fail(alone.ErrorMessage());
  result.logicOnlyMs = alone->first;
  result.drags = alone->second;
  // Passing `changeMs` makes this run tear the stage down after its last frame. It is done here so
  // that the two runs before it stay free of that extra step.
  auto logged = TimeLogic(options, scene, true, &result.changeMs);
  if (!logged) return engine::Fail(logged.ErrorMessage());
  result.loggedMs = logged->first;
  return result;
}

std::string FormatBenchTable(const BenchOptions& options, const std::vector<BenchResult>& rows) {
  const std::vector<std::string> heads = {
      "stage",     "cars",     "drags",     "frames",  "target fps", "logic ms",
      "worst ms",  "sim fps",  "logic fps", "log fps", "list ms",    "render ms",
      "change ms", "frame ms", "budget ms", "fits",    "goals"};
  std::vector<std::vector<std::string>> cells;
  for (const BenchResult& r : rows) {
    std::string goals = "met";
    if (const auto missed = r.MissedGoals(options); !missed.empty()) {
      goals = "missed:";
      for (const std::string& m : missed) goals += " " + m;
    }
    // Cells follow the order of `heads`, and each row must have as many. A new column needs an
    // entry in the heads, here and in the goal row, since the width loop indexes every row by the
    // heads' count.
    cells.push_back({r.scene, std::to_string(r.cars), std::to_string(r.drags),
                     std::to_string(r.frames), std::to_string(r.targetFps), Fixed(r.logicMs, 3),
                     Fixed(r.worstLogicMs, 3), Fixed(r.FramesPerSecond(), 1),
                     Fixed(r.LogicFramesPerSecond(), 0), Fixed(r.LoggedFramesPerSecond(), 0),
                     Fixed(r.drawListMs, 3), Fixed(r.renderMs, 3), Fixed(r.changeMs, 3),
                     Fixed(r.FrameMs(), 3), Fixed(BenchOptions::kBudgetMs, 1),
                     r.FrameMs() <= BenchOptions::kBudgetMs ? "yes" : "no", goals});
  }
  auto atMost = [](double v, int decimals) { return "<=" + Fixed(v, decimals); };
  auto atLeast = [](double v) { return ">=" + Fixed(v, 0); };
  cells.push_back({"goal", "", "", "", "", "", atMost(BenchOptions::kBudgetMs, 1), "",
                   atLeast(1000.0 / BenchOptions::kLogicGoalMs),
                   atLeast(BenchOptions::kLoggedGoalFps), "", atMost(options.RenderGoalMs(), 1),
                   atMost(BenchOptions::kChangeGoalMs, 1), atMost(BenchOptions::kBudgetMs, 1), "",
                   "", ""});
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
      // The width is the largest in its column, so this unsigned subtraction cannot wrap. With a
      // width of 8, "12.5" gets four spaces.
      const std::string pad(widths[c] - row[c].size(), ' ');
      // Names to the left, numbers to the right.
      text += c == 0 || c + 1 == row.size() ? row[c] + pad : pad + row[c];
      if (c + 1 < row.size()) text += "  ";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << "\n";
  };
  line(heads);
  for (const auto& row : cells) line(row);
  out << "target fps: the frame rate the window paces the stage to; logic: the world's frame "
         "(touches, update, physics, routines, tweens) between "
         "pictures, worst: the slowest; sim fps: frames a second between pictures (caches "
         "cold); logic fps: frames a second without pictures; log fps: the same with the event "
         "log, as simulate runs; list: the draw list; render: draw list and software raster; "
         "change: tearing the stage down; frame: logic + render\n";
  return out.str();
}

int RunBenchCommand(const BenchArguments& arguments, const std::vector<std::string>& extras) {
  auto fail = [](std::string message) { return FailCommand("bench", std::move(message)); };
  auto options = ReadBenchArguments(arguments, extras);
  if (!options) return fail(options.ErrorMessage());
  auto stages = ChooseBenchStages(*options);
  if (!stages) return fail(stages.ErrorMessage());
  // Without named scenes the generated stages come too (named, only those named), from a
  // folder that links the content in beside them.
  std::vector<GeneratedStage> wanted;
  for (const GeneratedStage& stage : BenchGeneratedStages()) {
    // Labels of generated stages leave the list here, and the scenes made for them are appended
    // further down. Without the erase, a named one would be benched twice.
    const bool named = std::erase(*stages, stage.Label()) > 0;
    if (options->scenes.empty() || named) wanted.push_back(stage);
  }
  std::unique_ptr<GeneratedContent> generated;
  // A copy, because only the runs move to the generated folder; `options` keeps the content root
  // that was asked for.
  BenchOptions run = *options;
  if (!wanted.empty()) {
    const std::filesystem::path root =
        options->contentRoot.empty() ? DefaultContentDir() : options->contentRoot;
    auto made = GeneratedContent::Make(root, wanted);
    if (!made) return fail(made.ErrorMessage());
    // Held until the function returns, as the runs below load their content from its folder.
    generated = std::move(made).Value();
    run.contentRoot = generated->Root();
    stages->insert(stages->end(), generated->Scenes().begin(), generated->Scenes().end());
  }
  // Done only now because the share depends on the final number of stages, generated ones
  // included. Both copies are set: `run` drives the bench and `options` supplies the frame count
  // in the table's heading.
  if (arguments.frames.empty()) {
    run.frames = BenchOptions::DefaultFramesFor(static_cast<int>(stages->size()));
    options->frames = run.frames;
  }
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  std::vector<BenchResult> rows;
  for (const std::string& scene : *stages) {
    auto row = BenchStage(run, scene, *renderer);
    // The table is printed after the loop, so a stage that fails here leaves no partial table for
    // those already measured.
    if (!row) return fail(row.ErrorMessage());
    rows.push_back(std::move(row).Value());
  }
  std::cout << FormatBenchTable(*options, rows);
  // Missed goals appear only in the table; they do not change what the command returns.
  return FinishStdout("bench");
}

}  // namespace app
