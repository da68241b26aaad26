#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/core/World.h"

int main(int argc, char** argv) {
  CLI::App app{"Railbook: a touch game about trains"};
  int frames = 0;
  auto* simulate = app.add_subcommand("simulate", "run the game headless for a number of frames");
  simulate->add_option("--frames", frames, "frames to run")->default_val(30);
  CLI11_PARSE(app, argc, argv);

  if (*simulate) {
    engine::World world;
    for (int i = 0; i < frames; ++i) world.Step();
    std::cout << "simulated " << world.GetTime().frameCount << " frames\n";
    return 0;
  }
  std::cout << "railbook: the window is not built yet; try `railbook simulate`.\n";
  return 0;
}
