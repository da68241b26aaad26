/*
 * Creates the frame-rate readout and switches to the debug scene, which is looked up in the build
 * list first so that its absence comes back as an error.
 */
#include "app/desktop/DevelopTools.h"

#include <string>

#include "engine/scene/SceneManager.h"
#include "game/devtools/Develop.h"

namespace app {

void ShowFrameRate() { game::Develop::Create(); }

engine::Status OpenDevelopScene(engine::World& world) {
  auto& scenes = world.Service<engine::SceneManager>();
  if (scenes.BuildIndexOf(kDevelopScene) < 0) {
    return engine::Fail(std::string("no scene '") + kDevelopScene + "' in the build list");
  }
  scenes.LoadScene(kDevelopScene, engine::LoadSceneMode::Single);
  return engine::Done{};
}

}  // namespace app
