#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/GameBoot.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace bench {

// A data folder of its own for a benchmark's preferences and recordings, removed after.
struct ScratchData {
  explicit ScratchData(const std::string& name)
      : path(std::filesystem::temp_directory_path() / name) {
    std::filesystem::create_directories(path);
  }
  ~ScratchData() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// Boots the game headless on `scene` with a screen of width x height; false, with the
// benchmark marked as skipped, when it does not boot.
inline bool BootStage(benchmark::State& state, engine::World& world, const std::string& scene,
                      int width, int height, const ScratchData& data) {
  world.Service<engine::Screen>().SetSize(width, height);
  app::BootOptions boot;
  boot.scene = scene;
  boot.dataDir = data.path;
  auto booted = app::BootGame(world, boot);
  if (!booted) state.SkipWithError(booted.ErrorMessage().c_str());
  return booted.Ok();
}

}  // namespace bench
