#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/commands/ReplayCommand.h"
#include "app/commands/ScreenshotCommand.h"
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

  int frames = 30;
  auto* simulate = app.add_subcommand("simulate", "run the game headless for a number of frames");
  simulate->add_option("--frames", frames, "frames to run");

  std::vector<std::string> shotArgs;
  std::string shotSize;
  app::ScreenshotRequest shot;
  auto* screenshot =
      app.add_subcommand("screenshot", "draw a scene at a frame into a PNG, without a display");
  screenshot->add_option("args", shotArgs, "[SCENE] OUT.png (the scene is 'Demo' for now)")
      ->required()
      ->expected(1, 2);
  screenshot->add_option("--size", shotSize, "picture size WxH (default 1280x720)");
  screenshot->add_option("--frame", shot.frame, "frames to run before drawing (default 1)");

  std::string replayFile;
  auto* replay = app.add_subcommand("replay", "decode a touch recording");
  replay->require_subcommand(1);
  auto* info = replay->add_subcommand("info", "easy flag, frame messages, samples per finger");
  info->add_option("file", replayFile, "recording (.dat)")->required();
  auto* exportCmd = replay->add_subcommand("export", "every sample as JSON");
  exportCmd->add_option("file", replayFile, "recording (.dat)")->required();

  CLI11_PARSE(app, argc, argv);

  if (*info) return app::RunReplayCommand("info", replayFile);
  if (*exportCmd) return app::RunReplayCommand("export", replayFile);
  if (*simulate) {
    engine::World world;
    for (int i = 0; i < frames; ++i) world.Step();
    std::cout << "simulated " << world.GetTime().frameCount << " frames\n";
    return 0;
  }
  if (*screenshot) {
    if (!ReadSize(shotSize, shot.size)) return 1;
    if (shotArgs.size() == 2) shot.scene = shotArgs[0];
    shot.output = shotArgs.back();
    return app::RunScreenshotCommand(shot);
  }
  app::WindowOptions window;
  engine::Vector2Int size{window.width, window.height};
  if (!ReadSize(windowSize, size)) return 1;
  window.width = size.x;
  window.height = size.y;
  window.fullscreen = fullscreen;
  return app::RunWindow(window);
}
