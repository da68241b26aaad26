#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/commands/BenchCommand.h"
#include "app/commands/ReplayCommand.h"
#include "app/commands/ScreenshotCommand.h"
#include "app/commands/SimulateCommand.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/SizeArgument.h"
#include "engine/core/World.h"

namespace {

// "--size WxH" into a size, or a message and false.
bool ReadSize(const std::string& text, engine::Vector2Int& size) {
  if (text.empty()) return true;
  auto parsed = app::ParseSize(text);
  if (!parsed) {
    std::cerr << "railbook: " << parsed.ErrorMessage() << "\n";
    return false;
  }
  size = *parsed;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Railbook: a touch game about trains"};
  app.require_subcommand(0, 1);

  bool fullscreen = false;
  std::string windowSize;
  app.add_flag("--fullscreen", fullscreen, "fill the screen");
  app.add_option("--size", windowSize, "window size WxH (default 1280x720)");
  app::WindowOptions window;
  app.add_option("--scene", window.boot.scene,
                 "build-list name, content path or 'Demo' (default: the first of the build list)");
  app.add_option("--content-dir", window.boot.contentDir, "content folder (default: the build's)");
  app.add_option("--data-dir", window.boot.dataDir, "data directory (default: the user's)");

  // railbook simulate: app/commands/SimulateCommand.h, docs/simulate.md
  app::SimulateArguments sim;
  auto* simulate =
      app.add_subcommand("simulate", "run a scene headless from a touch script or a recording");
  simulate->allow_extras();  // refused by RunSimulateCommand with exit code 1
  simulate->add_option("--scene", sim.scene, "build-list name or content path (default: first)");
  simulate->add_option("--frames", sim.frames, "frames to run");
  simulate->add_option("--size", sim.size, "screen size WxH (default 1280x720)");
  simulate->add_option("--script", sim.script, "touch script (JSON)");
  simulate->add_option("--recording", sim.recording, "stored recording (.dat) to play");
  simulate->add_option("--recording-start", sim.recordingStart, "frame the recording began in");
  simulate->add_option("--prefs", sim.prefs, "starting preferences, {\"key\": int}");
  simulate->add_flag("--easy", sim.easy, "easy mode");
  simulate->add_option("--content-dir", sim.contentDir, "content folder (default: the build's)");
  simulate->add_option("--data-dir", sim.dataDir, "data directory (default: a scratch one)");
  simulate->add_option("--log", sim.log, "event log file (default: stdout)");
  simulate->add_flag("--trace-cars", sim.traceCars, "log every car after every frame");

  std::vector<std::string> shotArgs;
  std::string shotSize;
  app::ScreenshotRequest shot;
  auto* screenshot =
      app.add_subcommand("screenshot", "draw a scene at a frame into a PNG, without a display");
  screenshot
      ->add_option("args", shotArgs,
                   "[SCENE] OUT.png (SCENE: build-list name, content path or 'Demo'; "
                   "default: the first of the build list)")
      ->required()
      ->expected(1, 2);
  screenshot->add_option("--scene", shot.boot.scene, "the scene, when not given before OUT.png");
  screenshot->add_option("--content-dir", shot.boot.contentDir,
                         "content folder (default: the build's)");
  screenshot->add_option("--data-dir", shot.boot.dataDir, "data directory (default: the user's)");
  screenshot->add_option("--size", shotSize, "picture size WxH (default 1280x720)");
  screenshot->add_option("--frame", shot.frame, "frames to run before drawing (default 1)");
  screenshot->add_option("--touches", shot.touches,
                         "touch script played over those frames (docs/simulate.md)");

  std::string replayFile;
  auto* replay = app.add_subcommand("replay", "decode a touch recording");
  replay->require_subcommand(1);
  auto* info = replay->add_subcommand("info", "easy flag, frame messages, samples per finger");
  info->add_option("file", replayFile, "recording (.dat)")->required();
  auto* exportCmd = replay->add_subcommand("export", "every sample as JSON");
  exportCmd->add_option("file", replayFile, "recording (.dat)")->required();

  // railbook bench: app/commands/BenchCommand.h, README "How to profile"
  app::BenchArguments benchArgs;
  auto* bench = app.add_subcommand(
      "bench", "time the puzzle stages headless: logic and drawing per frame against the budget");
  bench->allow_extras();  // refused by RunBenchCommand with exit code 1
  bench->add_option("--frames", benchArgs.frames, "timed frames per stage (default 300)");
  bench->add_option("--size", benchArgs.size, "screen size WxH (default 1280x720)");
  bench->add_option("--scene", benchArgs.scenes,
                    "a scene to time instead of the build list's puzzle stages (repeatable)");
  bench->add_option("--content-dir", benchArgs.contentDir, "content folder (default: the build's)");

  CLI11_PARSE(app, argc, argv);

  if (*info) return app::RunReplayCommand("info", replayFile);
  if (*exportCmd) return app::RunReplayCommand("export", replayFile);
  if (*simulate) return app::RunSimulateCommand(sim, simulate->remaining());
  if (*bench) return app::RunBenchCommand(benchArgs, bench->remaining());
  if (*screenshot) {
    if (!ReadSize(shotSize, shot.size)) return 1;
    if (shotArgs.size() == 2) {
      if (!shot.boot.scene.empty() && shot.boot.scene != shotArgs[0]) {
        std::cerr << "railbook screenshot: two scenes given ('" << shotArgs[0] << "' and '"
                  << shot.boot.scene << "'); give one\n";
        return 1;
      }
      shot.boot.scene = shotArgs[0];
    }
    shot.output = shotArgs.back();
    return app::RunScreenshotCommand(shot);
  }
  engine::Vector2Int size{window.width, window.height};
  if (!ReadSize(windowSize, size)) return 1;
  window.width = size.x;
  window.height = size.y;
  window.fullscreen = fullscreen;
  return app::RunWindow(window);
}
