#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoadOperation.h"

namespace app {

// What the programs start with; every field has a working default.
struct BootOptions {
  // Empty: the content folder of this build (RAILBOOK_DEFAULT_CONTENT_DIR).
  std::filesystem::path contentDir;
  // Empty: the usual data directory ($XDG_DATA_HOME/railbook, else ~/.local/share/railbook).
  std::filesystem::path dataDir;
  // A name in the build list, a content path to a scene file, or "Demo" (built in code).
  // Empty: the first scene of the build list.
  std::string scene;
};

// The scene the game started with.
struct BootedGame {
  std::string sceneName;
  bool demo = false;
  // The load under way; null for the demo, which is built at once.
  std::shared_ptr<engine::SceneLoadOperation> load;

  // Fails with the loader's message once the load has failed.
  engine::Status LoadStatus() const;
};

inline constexpr const char* kDemoSceneName = "Demo";

// The content folder the build was made with.
std::filesystem::path DefaultContentDir();

// Start-up shared by the window and the headless verbs: points the world at the content,
// registers the game's components, reads the build list and the asset manifest, sets the
// data directory and removes the temporary files ended runs left there, runs the game's
// start-up (game::Startup: the frame rate and the process-wide services) and asks for the
// scene. A scene from the content is checked now and loads in the world's next frame, so set
// the screen size before stepping: the rail grid reads it on the scene's first frame. Fails,
// creating no scene, when the content cannot be read or the scene is unknown.
engine::Result<BootedGame> BootGame(engine::World& world, const BootOptions& options);

}  // namespace app
