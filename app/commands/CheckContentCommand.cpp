/*
 * Gathers findings in two passes, an audit of the content in a world of its own and then a
 * headless run of each listed scene, and prints them together at the end. The scene names come
 * from the audit's world, so that pass has to run first.
 */
#include "app/commands/CheckContentCommand.h"

#include <iostream>
#include <vector>

#include "app/GameBoot.h"
#include "app/commands/CommandArguments.h"
#include "app/commands/SceneRunCheck.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/devtools/ContentAudit.h"

namespace app {
namespace {

constexpr const char* kVerb = "check-content";
constexpr int kDefaultFrames = 150;
constexpr int kMaxFrames = 100000;

}  // namespace

int RunCheckContentCommand(const CheckContentArguments& arguments) {
  int frames = kDefaultFrames;
  if (!arguments.frames.empty()) {
    // Holds how many characters stoi read: "12x" gives 2 of 3 and is refused. After a throw it is
    // 0, which cannot match a text that is not empty.
    std::size_t used = 0;
    try {
      frames = std::stoi(arguments.frames, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != arguments.frames.size() || frames < 0 || frames > kMaxFrames) {
      return FailCommand(kVerb, "--frames: expected a whole number from 0 to " +
                                    std::to_string(kMaxFrames) + ", got '" + arguments.frames +
                                    "'");
    }
  }
  const std::filesystem::path root = arguments.contentDir.empty()
                                         ? DefaultContentDir()
                                         : std::filesystem::path(arguments.contentDir);
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    return FailCommand(kVerb, "content directory '" + root.string() + "' is not a directory");
  }

  game::ContentFindings found;
  std::vector<std::string> scenes;
  {
    // Reading content logs nothing worth showing beside the findings.
    auto quiet = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::World world;
    world.Service<engine::ContentLocator>().SetRoot(root);
    game::RegisterGameComponents(world.Service<engine::ComponentRegistry>());
    found = game::AuditContent(world);
    // The names are copied out because this world ends with the block, before the scenes run.
    const auto& list = world.Service<engine::SceneManager>();
    for (int i = 0; i < list.SceneCountInBuildSettings(); ++i) {
      scenes.push_back(list.GetBuildEntry(i)->name);
    }
    // Puts back the sink that the first SetSink returned, so the silence covers the audit only.
    engine::Log::SetSink(std::move(quiet));
  }
  for (auto& p : RunScenesHeadless(root, scenes, frames)) found.problems.push_back(std::move(p));

  for (const auto& p : found.problems) std::cout << p << "\n";
  for (const auto& w : found.warnings) std::cout << "warning: " << w << "\n";
  for (const auto& n : found.notes) std::cout << "note: " << n << "\n";
  // Output is buffered, so a failed write may show only at this flush; its exit code then replaces
  // the result of the check.
  if (const int flushed = FinishStdout(kVerb); flushed != 0) return flushed;
  return found.problems.empty() ? 0 : 1;
}

}  // namespace app
