#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/BuildEntry.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/LoadSceneMode.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine {

// Scenes by the build list (content/scenes.json): loading them by name or path, single
// or additive, with held activation; unloading; the active scene; notifications.
//
// Every load and unload takes effect in the scene loading stage of a later frame,
// LoadScene included. Loads activate in the order they were asked for, so a held load
// also holds the loads behind it; unloads are not held. When a single load activates,
// the objects of every loaded scene except the persistent one are destroyed and each
// scene's unloaded notification fires; then the new scene becomes the active one, the
// time since level load restarts, its objects are created (creation steps run, in file
// order, with the new scene already active) and the loaded notification fires, then the
// active-scene-changed one. Their first-frame steps follow in the same frame's Start.
//
// Scene pointers returned here are for immediate use: hold a scene's name or handle
// across frames, not the pointer.
class SceneManager : public WorldService {
 public:
  using LoadedCallback = std::function<void(Scene&, LoadSceneMode)>;
  using UnloadedCallback = std::function<void(const std::string& name)>;
  using ActiveChangedCallback =
      std::function<void(const std::string& previous, const std::string& next)>;
  using CallbackId = std::uint64_t;

  explicit SceneManager(World& world);

  // --- build list
  // {"scenes": [{"name": "boot", "path": "Scenes/boot.scene.json"}, ...]}; a missing
  // name is the file name without its extensions.
  Status LoadBuildList(const std::string& manifestPath = "scenes.json");
  Status SetBuildList(std::vector<BuildEntry> entries);
  int SceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  const BuildEntry* GetBuildEntry(int index) const;
  // By name, else by path; -1 when the build list has neither.
  int BuildIndexOf(const std::string& nameOrPath) const;

  // --- loading
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // Activation allowed from the start; it still happens in the next scene loading stage.
  std::shared_ptr<SceneLoadOperation> LoadScene(const std::string& nameOrPath,
                                                LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads a loaded scene (never the persistent one, nor the last loaded scene).
  std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(const std::string& name);
  std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(const Scene& scene);
  // True while any load has not finished.
  bool IsLoading() const;

  // --- scenes (the persistent scene is not among them)
  Scene& GetActiveScene() const { return world_.ActiveScene(); }
  // Only a loaded scene can be active; false otherwise.
  bool SetActiveScene(Scene& scene);
  // The first scene of that name, loaded or still loading.
  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetSceneByPath(const std::string& path) const;
  Scene* GetSceneAt(int index) const;
  int SceneCount() const;

  // --- notifications
  CallbackId AddSceneLoaded(LoadedCallback callback) { return loaded_.Add(std::move(callback)); }
  void RemoveSceneLoaded(CallbackId id) { loaded_.Remove(id); }
  CallbackId AddSceneUnloaded(UnloadedCallback callback) {
    return unloaded_.Add(std::move(callback));
  }
  void RemoveSceneUnloaded(CallbackId id) { unloaded_.Remove(id); }
  CallbackId AddActiveSceneChanged(ActiveChangedCallback callback) {
    return activeChanged_.Add(std::move(callback));
  }
  void RemoveActiveSceneChanged(CallbackId id) { activeChanged_.Remove(id); }

 private:
  struct Request {
    std::shared_ptr<SceneLoadOperation> operation;
    int sceneHandle = 0;  // the scene it loads or unloads
    int buildIndex = -1;
    std::string error;  // known when it was asked for (already logged)
    std::optional<SceneDocument> document;
  };

  void RunSceneLoading();
  bool ReadScene(Request& request);
  void Activate(Request& request);
  void Unload(Request& request);
  void FailLoad(Request& request, const std::string& error);
  Scene* FindByHandle(int handle) const;
  std::shared_ptr<SceneLoadOperation> Refuse(SceneLoadOperation::Kind kind, const std::string& name,
                                             LoadSceneMode mode, const std::string& error);
  std::shared_ptr<SceneLoadOperation> QueueUnload(const Scene& scene);

  World& world_;
  std::vector<BuildEntry> buildList_;
  std::deque<Request> requests_;
  CallbackList<Scene&, LoadSceneMode> loaded_;
  CallbackList<const std::string&> unloaded_;
  CallbackList<const std::string&, const std::string&> activeChanged_;
};

}  // namespace engine
