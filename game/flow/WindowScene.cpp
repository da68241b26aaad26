/*
 * Starts an additive scene load, suspends until it is done and logs an error if it failed.
 */
#include "game/flow/WindowScene.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"

namespace game {

// Both strings are taken by value because they are read after the co_await, when a caller's
// temporaries would be gone.
engine::Routine LoadWindowScene(std::string sceneName, std::string stageKind) {
  auto load = engine::World::Current().Service<engine::SceneManager>().LoadSceneAsync(
      sceneName, engine::LoadSceneMode::Additive);
  std::function<bool()> loaded = [load] { return load->IsDone(); };
  co_await engine::WaitUntil(loaded);
  if (load->HasError()) {
    engine::Log::Error("Window scene '" + sceneName + "' of the " + stageKind +
                       " did not load: " + load->Error());
  }
}

}  // namespace game
