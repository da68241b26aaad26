#include <CLI/CLI.hpp>

#include <iostream>

#include "app/commands/ReplayCommand.h"
#include "engine/core/World.h"

int main(int argc, char** argv) {
  CLI::App app{"Railbook: a touch game about trains"};
  app.require_subcommand(0, 1);

  int frames = 30;
  auto* simulate = app.add_subcommand("simulate", "run the game headless for a number of frames");
  simulate->add_option("--frames", frames, "frames to run");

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
  std::cout << "railbook: the window is not built yet; try `railbook simulate`.\n";
  return 0;
}
