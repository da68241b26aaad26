/*
 * Boots the game in two phases. First comes everything that can be refused: the content root, the
 * build list, the asset manifest, the scene's name and its file, with errors passed up as
 * engine::Result messages. Only then does it sweep the data directory, run start-up and either
 * build the demo or queue the load. FindScene yields a build index, and that same index picks the
 * entry for CheckSceneFile and the scene for LoadSceneAsync. The load outlives the call, so its
 * outcome is read later through BootedGame::LoadStatus.
 */
#include "app/GameBoot.h"

#include <system_error>
#include <vector>

#include "app/desktop/DemoScene.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/io/DataDirectory.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/GameComponents.h"
#include "game/flow/Startup.h"

namespace app {
namespace {

constexpr const char* kBuildList = "scenes.json";
constexpr const char* kAssetManifest = "assets.json";
constexpr std::size_t kNamesShown = 12;

// "Scenes/Stage/000101_Puzzle.scene.json" -> "000101_Puzzle", as the build list names them.
std::string StemOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so both parts of ".scene.json" go. A name that starts with a dot stays
  // whole, as cutting it would leave nothing.
  const std::size_t dot = file.find('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// A run killed in the middle of a save leaves its temporary file behind; nothing else
// would ever remove it.
void SweepDataDirectory() {
  engine::Storage storage = engine::Storage::Instance();
  const engine::StorageSweep sweep = storage.RemoveLeftovers();
  if (!sweep.removed.empty()) {
    engine::Log::Info("removed " + std::to_string(sweep.removed.size()) +
                      " temporary file(s) of ended runs from '" + storage.Where() + "'");
  }
  // A leftover that cannot be removed earns a warning and no more; the boot goes on.
  for (const std::string& failure : sweep.failures) {
    engine::Log::Warning("data directory not swept: " + failure);
  }
}

// A slash anywhere or a ".json" ending with something before it. "000101_Puzzle" has neither, so
// FindScene treats it as a name and never looks for a file.
bool LooksLikePath(const std::string& text) {
  return text.find('/') != std::string::npos ||
         (text.size() > 5 && text.compare(text.size() - 5, 5, ".json") == 0);
}

// Lists build names for an error message, cut at kNamesShown: 15 entries give twelve names and ",
// ...", exactly 12 give no dots.
std::string KnownNames(const engine::SceneManager& scenes) {
  std::string names;
  const int count = scenes.SceneCountInBuildSettings();
  for (int i = 0; i < count && static_cast<std::size_t>(i) < kNamesShown; ++i) {
    if (!names.empty()) names += ", ";
    names += scenes.GetBuildEntry(i)->name;
  }
  if (static_cast<std::size_t>(count) > kNamesShown) names += ", ...";
  return names.empty() ? "none" : names;
}

engine::Result<std::filesystem::path> ContentRoot(const std::filesystem::path& requested) {
  std::filesystem::path root = requested.empty() ? DefaultContentDir() : requested;
  std::error_code error;
  // The error_code overloads keep the file system from throwing. If no absolute path can be made,
  // the path stays as given and the directory check below decides.
  const std::filesystem::path absolute = std::filesystem::absolute(root, error);
  if (!error) root = absolute;
  if (!std::filesystem::is_directory(root, error)) {
    return engine::Fail("content directory '" + root.string() + "' is not a directory");
  }
  return root;
}

// The build index of the scene asked for; a content path outside the build list joins
// it under its file name.
engine::Result<int> FindScene(engine::World& world, const std::string& requested) {
  auto& scenes = world.Service<engine::SceneManager>();
  if (requested.empty()) {
    if (scenes.SceneCountInBuildSettings() == 0) {
      return engine::Fail(std::string(kBuildList) + " lists no scene to start with");
    }
    return 0;
  }
  // The build list is asked first, so a listed scene wins over a file lookup.
  if (const int index = scenes.BuildIndexOf(requested); index >= 0) return index;
  auto& content = world.Service<engine::ContentLocator>();
  if (!LooksLikePath(requested) || !content.Exists(requested)) {
    return engine::Fail("no scene '" + requested + "': the build list has " + KnownNames(scenes) +
                        " (or the built-in '" + kDemoSceneName +
                        "'), and no scene file has that content path");
  }
  const std::string name = StemOf(requested);
  // Scenes are looked up by name, so a second entry of the same name would be ambiguous.
  // "Extra/000101_Puzzle.scene.json" is refused when the list already has a "000101_Puzzle".
  if (const int clash = scenes.BuildIndexOf(name); clash >= 0) {
    return engine::Fail("scene file '" + requested + "' would be named '" + name +
                        "', which the build list already gives to '" +
                        scenes.GetBuildEntry(clash)->path + "'");
  }
  // SetBuildList takes a whole list, so the present entries are copied and the new one goes last.
  // Earlier indices keep their meaning; with 40 entries before, the new scene gets index 40.
  std::vector<engine::BuildEntry> entries;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    entries.push_back(*scenes.GetBuildEntry(i));
  }
  entries.push_back({name, requested});
  if (auto added = scenes.SetBuildList(std::move(entries)); !added) {
    return engine::Fail("scene file '" + requested + "': " + added.ErrorMessage());
  }
  return scenes.SceneCountInBuildSettings() - 1;
}

// Reads and checks the scene file now, so a broken scene stops the program before a
// window opens rather than a frame later.
engine::Status CheckSceneFile(engine::World& world, const engine::BuildEntry& entry) {
  // The parsed document is dropped at the end; only whether reading and parsing succeed matters
  // here.
  auto text = world.Service<engine::ContentLocator>().ReadText(entry.path);
  if (!text) return engine::Fail("cannot read scene '" + entry.name + "': " + text.ErrorMessage());
  auto document =
      engine::SceneFile::Load(text.Value(), entry.path, engine::ContentContext::Of(world));
  if (!document) return engine::Fail(document.ErrorMessage());
  return engine::Done{};
}

}  // namespace

// Done does not mean loaded: it also covers the demo, which has no load, and a load still under
// way. Ask again after each frame to catch a failure.
engine::Status BootedGame::LoadStatus() const {
  if (load && load->IsDone() && load->HasError()) return engine::Fail(load->Error());
  return engine::Done{};
}

std::filesystem::path DefaultContentDir() { return RAILBOOK_DEFAULT_CONTENT_DIR; }

engine::Result<BootedGame> BootGame(engine::World& world, const BootOptions& options) {
  // The services find their world as the current one.
  if (!engine::World::HasCurrent() || &engine::World::Current() != &world) {
    return engine::Fail("the game boots only in the current (innermost) world");
  }
  auto root = ContentRoot(options.contentDir);
  if (!root) return engine::Fail(root.ErrorMessage());
  // The root comes first because the build list and the manifest are given below as bare file
  // names.
  world.Service<engine::ContentLocator>().SetRoot(*root);
  game::RegisterGameComponents(world.Service<engine::ComponentRegistry>());
  if (auto listed = world.Service<engine::SceneManager>().LoadBuildList(kBuildList); !listed) {
    return engine::Fail(listed.ErrorMessage());
  }
  if (auto assets = world.Service<engine::AssetRegistry>().LoadManifest(kAssetManifest); !assets) {
    return engine::Fail(assets.ErrorMessage());
  }
  if (!options.dataDir.empty()) engine::DataDirectory::SetOverride(options.dataDir);

  // Resolved before anything is created, so an unknown scene leaves the world empty.
  BootedGame booted;
  // A build-list entry called "Demo" takes precedence over the scene built in code.
  const bool demo = options.scene == kDemoSceneName &&
                    world.Service<engine::SceneManager>().BuildIndexOf(kDemoSceneName) < 0;
  int buildIndex = -1;
  if (!demo) {
    auto found = FindScene(world, options.scene);
    if (!found) return engine::Fail(found.ErrorMessage());
    buildIndex = *found;
    // Fetched only after FindScene, which may have put a new build list in place.
    const engine::BuildEntry& entry =
        *world.Service<engine::SceneManager>().GetBuildEntry(buildIndex);
    if (auto checked = CheckSceneFile(world, entry); !checked) {
      return engine::Fail(checked.ErrorMessage());
    }
    booted.sceneName = entry.name;
  }

  // No failure is returned from here on, so a refused boot has neither swept files nor run the
  // game's start-up.
  SweepDataDirectory();
  game::Startup::StartupFunction();

  if (demo) {
    BuildDemoScene(world);
    booted.sceneName = kDemoSceneName;
    booted.demo = true;
  } else {
    booted.load = world.Service<engine::SceneManager>().LoadSceneAsync(buildIndex);
  }
  return booted;
}

}  // namespace app
