/*
 * Runs the scenes one after another, each in its own world with its own scratch folder, and
 * gathers what went wrong as text. A separate probe world reads the build list once, so the main
 * scene of a window is known before the game is booted for it. The log sink, the data directory
 * override and the game mode's static state belong to the whole process, so a run puts them back
 * at its end and two runs must not overlap.
 */
#include "app/commands/SceneRunCheck.h"

#include <memory>

#include "app/GameBoot.h"
#include "app/simulate/ScratchDirectory.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/io/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/scene/LoadSceneMode.h"
#include "engine/scene/SceneLoadOperation.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModeBase.h"

namespace app {
namespace {

// A window opens over its main scene, as the game opens it: the stage windows over the
// first puzzle stage, the book's over the book, the title's over the title.
std::string HostOf(const std::string& scene, const engine::SceneManager& list) {
  if (scene.starts_with("MainMenuUI")) return "MainMenu";
  if (scene.starts_with("TitleUI")) return "Title";
  if (!scene.starts_with("StageUI")) return {};
  for (int i = 0; i < list.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry& entry = *list.GetBuildEntry(i);
    if (entry.IsStage() && entry.name.find("Puzzle") != std::string::npos) return entry.name;
  }
  // An empty name means the scene is booted by itself; a "StageUI" scene gets it when the list
  // holds no stage with "Puzzle" in its name.
  return {};
}

void RunScene(const std::filesystem::path& contentDir, const std::string& scene,
              const std::string& host, int frames, std::vector<std::string>& problems) {
  auto scratch = ScratchDirectory::Make();
  if (!scratch) {
    problems.push_back(scene + ": " + scratch.ErrorMessage());
    return;
  }
  std::vector<std::string> errors;
  // The sink writes into the local `errors`, so the previous sink has to be back in place before
  // this function returns.
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view message) {
    if (level == engine::LogLevel::Error) errors.push_back(std::string(message));
  });
  {
    // The stage flags are process-wide: each scene starts as at program start.
    game::GameModeBase::ResetStaticState();
    // The world ends with this inner block, while the sink is still set, so errors logged as it is
    // torn down are caught too.
    engine::World world;
    world.Service<engine::Screen>().SetSize(1280, 720);
    BootOptions options;
    options.contentDir = contentDir;
    options.dataDir = scratch.Value()->Path();
    options.scene = host.empty() ? scene : host;
    auto booted = BootGame(world, options);
    if (!booted) {
      errors.push_back(booted.ErrorMessage());
    } else {
      std::shared_ptr<engine::SceneLoadOperation> window;
      for (int f = 0; f < frames; ++f) {
        world.Step();
        // The window is asked for once, when the main scene's load is done, and it shares the
        // frame count: with 60 frames and a main scene done after the 10th, the window gets the 50
        // that are left.
        if (!host.empty() && !window && booted->load && booted->load->IsDone()) {
          window = world.Service<engine::SceneManager>().LoadSceneAsync(
              scene, engine::LoadSceneMode::Additive);
        }
      }
      if (auto loaded = booted->LoadStatus(); !loaded) errors.push_back(loaded.ErrorMessage());
      if (window && window->IsDone() && window->HasError()) errors.push_back(window->Error());
    }
  }
  game::GameModeBase::ResetStaticState();
  engine::DataDirectory::ClearOverride();
  engine::Log::SetSink(std::move(previous));
  for (const auto& e : errors) problems.push_back(scene + ": error: " + e);
}

}  // namespace

std::vector<std::string> RunScenesHeadless(const std::filesystem::path& contentDir,
                                           const std::vector<std::string>& scenes, int frames) {
  engine::World probe;
  probe.Service<engine::ContentLocator>().SetRoot(contentDir);
  auto& list = probe.Service<engine::SceneManager>();
  // Without a readable build list no main scene can be looked up, so window scenes are then booted
  // directly like the others.
  const bool listed = list.LoadBuildList("scenes.json").Ok();
  std::vector<std::string> problems;
  for (const auto& scene : scenes) {
    RunScene(contentDir, scene, listed ? HostOf(scene, list) : std::string(), frames, problems);
  }
  return problems;
}

}  // namespace app
