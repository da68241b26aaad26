/*
 * Queues scene loads and unloads as requests and works them off in a stage hook, one pass per
 * frame. A request carries a scene handle, not a pointer, because callbacks run in the middle of
 * the work and may remove scenes; the handle is looked up again after such calls. A load goes from
 * LoadSceneAsync through ReadScene, which parses the file into the request, to Activate, which
 * builds the objects. Refused requests travel through the same queue, so their handlers also run
 * in a later frame. The operation is completed after the world has changed and the notifications
 * have fired.
 */
#include "engine/scene/SceneManager.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

// "Scenes/Stage/000101_Puzzle.scene.json" -> "000101_Puzzle".
std::string StemOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find('.');
  // Cut at the first dot, so both parts of ".scene.json" go. A file name that starts with a dot is
  // kept whole, since cutting it would leave an empty name.
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

SceneManager::SceneManager(World& world) : world_(world) {
  // Loading builds scenes through these; made first, they outlive this manager.
  world.Service<ComponentRegistry>();
  world.Service<AssetRegistry>();
  // The hook captures this, so the manager has to live as long as the world may run the stage.
  world.AddStageHook(FrameStage::SceneLoading, [this] { RunSceneLoading(); });
}

// --- build list ----------------------------------------------------------------------

Status SceneManager::LoadBuildList(const std::string& manifestPath) {
  auto text = world_.Service<ContentLocator>().ReadText(manifestPath);
  if (!text) return Fail(text.ErrorMessage());
  auto parsed = SceneFile::ParseJson(text.Value(), manifestPath);
  if (!parsed) return Fail(parsed.ErrorMessage());
  const nlohmann::json& j = parsed.Value();
  // Exactly one key, and that key "scenes": an additional top-level key is an error, not silently
  // ignored.
  if (!j.is_object() || j.size() != 1 || !j.contains("scenes") || !j["scenes"].is_array()) {
    return Fail(manifestPath + ": expected {\"scenes\": [...]}");
  }
  std::vector<BuildEntry> entries;
  const auto& list = j["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    const std::string where = manifestPath + ": scene " + std::to_string(i);
    if (!e.is_object()) return Fail(where + ": expected {\"name\": ..., \"path\": ...}");
    BuildEntry entry;
    // Checking keys and types up front means the get<std::string>() calls below cannot meet a
    // value of another type.
    for (const auto& [key, value] : e.items()) {
      if (key != "name" && key != "path") {
        return Fail(where + ": unknown key '" + key + "' (known: name, path)");
      }
      if (!value.is_string()) return Fail(where + ": \"" + key + "\" must be a string");
    }
    if (!e.contains("path")) return Fail(where + ": a scene needs a \"path\"");
    entry.path = e["path"].get<std::string>();
    entry.name = e.contains("name") ? e["name"].get<std::string>() : StemOf(entry.path);
    entries.push_back(std::move(entry));
  }
  // The rules on names, paths and duplicates live in SetBuildList, so lists made in code and lists
  // read from a file are held to the same ones.
  if (Status ok = SetBuildList(std::move(entries)); !ok) {
    return Fail(manifestPath + ": " + ok.ErrorMessage());
  }
  return Done{};
}

// Checks the whole list before storing it, so a failure leaves the previous build list in place.
// An entry's position becomes its build index.
Status SceneManager::SetBuildList(std::vector<BuildEntry> entries) {
  std::set<std::string> names;
  std::set<std::string> paths;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const std::string where = "scene " + std::to_string(i) + " ('" + e.name + "')";
    if (e.name.empty()) return Fail(where + ": empty name");
    // BuildIndexOf tries names before paths, so a name with a slash could hide another scene's
    // path.
    if (e.name.find('/') != std::string::npos) return Fail(where + ": a name must not contain '/'");
    if (Status ok = CheckContentPath(e.path); !ok) return Fail(where + ": " + ok.ErrorMessage());
    if (!names.insert(e.name).second) return Fail(where + ": the name is listed twice");
    if (!paths.insert(e.path).second)
      return Fail(where + ": the path '" + e.path + "' is listed twice");
  }
  buildList_ = std::move(entries);
  return Done{};
}

// The pointer goes into buildList_ and is good until the list is replaced.
const BuildEntry* SceneManager::GetBuildEntry(int index) const {
  if (index < 0 || index >= SceneCountInBuildSettings()) return nullptr;
  return &buildList_[static_cast<size_t>(index)];
}

// Two passes, so a name match wins even when an earlier entry has that text as its path.
int SceneManager::BuildIndexOf(const std::string& nameOrPath) const {
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i].name == nameOrPath) return static_cast<int>(i);
  }
  for (size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i].path == nameOrPath) return static_cast<int>(i);
  }
  return -1;
}

// --- requests ------------------------------------------------------------------------

std::shared_ptr<SceneLoadOperation> SceneManager::Refuse(SceneLoadOperation::Kind kind,
                                                         const std::string& name,
                                                         LoadSceneMode mode,
                                                         const std::string& error) {
  Log::Error("SceneManager: " + error);
  Request request;
  request.operation = std::make_shared<SceneLoadOperation>(kind, name, mode);
  request.operation->SetRequestFrame(world_.GetTime().frameCount);
  // The operation shows its error from here on, but it is not done. The request keeps a copy
  // because Complete() overwrites the operation's error, and the stage must pass the same text
  // again.
  request.operation->Refuse(error);
  request.error = error;
  auto operation = request.operation;
  requests_.push_back(std::move(request));
  return operation;
}

// Resolves the name to an index and goes on as the overload below. When nothing matches, the
// refused operation carries the caller's text as its scene name.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath,
                                                                 LoadSceneMode mode) {
  const int index = BuildIndexOf(nameOrPath);
  if (index < 0) {
    return Refuse(SceneLoadOperation::Kind::Load, nameOrPath, mode,
                  "no scene '" + nameOrPath + "' in the build list");
  }
  return LoadSceneAsync(index, mode);
}

// Creates the scene right away, still empty, and queues the reading and building. A bad index has
// no entry to take a name from, so index 7 gives an operation named "#7".
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex,
                                                                 LoadSceneMode mode) {
  const BuildEntry* entry = GetBuildEntry(buildIndex);
  if (!entry) {
    return Refuse(SceneLoadOperation::Kind::Load, "#" + std::to_string(buildIndex), mode,
                  "no scene at build index " + std::to_string(buildIndex) +
                      " (the build list has " + std::to_string(SceneCountInBuildSettings()) + ")");
  }
  // Known from now on, loaded only when it activates.
  Scene& scene = world_.CreateScene(entry->name, entry->path);
  scene.SetBuildIndex(buildIndex);
  // While this is false, a single load activating ahead of this one leaves the scene alone when it
  // takes the old ones down, and SetActiveScene refuses it.
  scene.SetLoaded(false);

  Request request;
  request.operation =
      std::make_shared<SceneLoadOperation>(SceneLoadOperation::Kind::Load, entry->name, mode);
  request.operation->SetRequestFrame(world_.GetTime().frameCount);
  request.sceneHandle = scene.Handle();
  request.buildIndex = buildIndex;
  auto operation = request.operation;
  requests_.push_back(std::move(request));
  return operation;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadScene(const std::string& nameOrPath,
                                                            LoadSceneMode mode) {
  return LoadSceneAsync(nameOrPath, mode);
}

// Several scenes may share a name, so this takes the first one that is loaded and passes over
// those still loading.
std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  for (const auto& s : world_.Scenes()) {
    if (s.get() != &world_.PersistentScene() && s->Name() == name && s->IsLoaded()) {
      return QueueUnload(*s);
    }
  }
  // Looked up again without the loaded condition, just to tell "still loading" from "no such
  // scene" in the message.
  const Scene* known = GetSceneByName(name);
  return Refuse(SceneLoadOperation::Kind::Unload, name, LoadSceneMode::Single,
                known ? "cannot unload '" + name + "': it is still loading"
                      : "cannot unload '" + name + "': no such scene is loaded");
}

// The reference must still be alive here, as its handle is read before the world is searched for
// it.
std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  if (&scene == &world_.PersistentScene()) {
    return Refuse(SceneLoadOperation::Kind::Unload, scene.Name(), LoadSceneMode::Single,
                  "the persistent scene is never unloaded");
  }
  if (!FindByHandle(scene.Handle()) || !scene.IsLoaded()) {
    return Refuse(SceneLoadOperation::Kind::Unload, scene.Name(), LoadSceneMode::Single,
                  "cannot unload '" + scene.Name() + "': it is not loaded");
  }
  return QueueUnload(scene);
}

// Whether this is the last loaded scene is decided in Unload, when the request runs, because other
// scenes may come or go before then. The mode is a filler that Unload does not read.
std::shared_ptr<SceneLoadOperation> SceneManager::QueueUnload(const Scene& scene) {
  Request request;
  request.operation = std::make_shared<SceneLoadOperation>(SceneLoadOperation::Kind::Unload,
                                                           scene.Name(), LoadSceneMode::Single);
  request.operation->SetRequestFrame(world_.GetTime().frameCount);
  request.sceneHandle = scene.Handle();
  auto operation = request.operation;
  requests_.push_back(std::move(request));
  return operation;
}

// Held and refused loads count too. Requests leave the queue after the pass, so a handler called
// during a load still sees true for that load.
bool SceneManager::IsLoading() const {
  for (const auto& r : requests_) {
    if (r.operation->GetKind() == SceneLoadOperation::Kind::Load) return true;
  }
  return false;
}

// --- the scene loading stage -----------------------------------------------------------

void SceneManager::RunSceneLoading() {
  const std::int64_t frame = world_.GetTime().frameCount;
  bool held = false;
  // Requests made below (by notifications and creation steps) are from this frame and
  // wait; a deque keeps references valid while they are appended.
  std::vector<SceneLoadOperation*> finished;
  // The count is fixed before the pass, so requests appended by callbacks are not visited in it.
  const size_t count = requests_.size();
  for (size_t i = 0; i < count; ++i) {
    Request& request = requests_[i];
    SceneLoadOperation& operation = *request.operation;
    // A request made in frame 10 is skipped while the frame count is 10 and runs in frame 11 at
    // the earliest.
    if (operation.RequestFrame() >= frame) continue;
    // Handled ahead of the held check, so an unload gets past a held load in front of it.
    if (operation.GetKind() == SceneLoadOperation::Kind::Unload) {
      Unload(request);
      finished.push_back(&operation);
      continue;
    }
    // Keeps the order of loads: behind a held one, even a refused load waits to complete.
    if (held) continue;
    if (!request.error.empty()) {
      operation.Complete(request.error);
      finished.push_back(&operation);
      continue;
    }
    // The document stays in the request, so a held load reads its file in one pass and merely
    // checks for permission in later ones.
    if (!request.document && !ReadScene(request)) {
      finished.push_back(&operation);
      continue;
    }
    if (!operation.AllowSceneActivation()) {
      // Going on instead of stopping lets the unloads further back still run.
      held = true;
      continue;
    }
    Activate(request);
    finished.push_back(&operation);
  }
  // Removal waits until the pass is over, since erasing from a deque shifts indices and breaks
  // references to its elements. Requests are matched by operation for the same reason. The erased
  // request may own the last reference to the operation, so the pointer is not used after the
  // erase.
  for (SceneLoadOperation* done : finished) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
      if (it->operation.get() == done) {
        requests_.erase(it);
        break;
      }
    }
  }
}

// Reads and parses without building any objects. True leaves the document in the request and
// progress at 0.9; false means FailLoad has already completed the operation, so the caller just
// has to drop the request.
bool SceneManager::ReadScene(Request& request) {
  const BuildEntry& entry = buildList_.at(static_cast<size_t>(request.buildIndex));
  auto text = world_.Service<ContentLocator>().ReadText(entry.path);
  if (!text) {
    FailLoad(request, "cannot read scene '" + entry.name + "': " + text.ErrorMessage());
    return false;
  }
  auto document = SceneFile::Load(text.Value(), entry.path, ContentContext::Of(world_));
  if (!document) {
    FailLoad(request, document.ErrorMessage());
    return false;
  }
  request.document = std::move(document.Value());
  request.operation->SetProgress(0.9f);
  return true;
}

// Removes the empty scene made by LoadSceneAsync before completing, so the completion handlers no
// longer find it. The loaded check keeps a scene that has been activated from being destroyed
// here.
void SceneManager::FailLoad(Request& request, const std::string& error) {
  Log::Error("SceneManager: " + error);
  if (Scene* scene = FindByHandle(request.sceneHandle); scene && !scene->IsLoaded()) {
    world_.UnloadSceneImmediate(*scene);
  }
  request.operation->Complete(error);
}

// Swaps in the scene whose document has been read. The steps depend on their order: old scenes go
// before new objects are built, and notifications fire before the operation completes. Each path
// out of here completes the operation, which lets RunSceneLoading drop the request.
void SceneManager::Activate(Request& request) {
  Scene* scene = FindByHandle(request.sceneHandle);
  if (!scene) {
    request.operation->Complete("scene '" + request.operation->SceneName() +
                                "' went away while loading");
    return;
  }
  const bool single = request.operation->Mode() == LoadSceneMode::Single;
  std::string previousActive;
  if (single) {
    // Copied as text because the scene it names is normally destroyed before activeChanged_
    // reports it.
    previousActive = world_.ActiveScene().Name();
    // Active first: objects made while the old ones go down land in the new scene.
    world_.SetActiveScene(*scene);
    // Handles are gathered first, because unloading changes the list being walked. Scenes still
    // loading are left out, so queued loads survive a single load.
    std::vector<int> old;
    for (const auto& s : world_.Scenes()) {
      if (s.get() != &world_.PersistentScene() && s.get() != scene && s->IsLoaded()) {
        old.push_back(s->Handle());
      }
    }
    for (int handle : old) {
      Scene* s = FindByHandle(handle);
      // An unloaded_ handler for an earlier scene may have removed this one already.
      if (!s) continue;
      // Taken before the unload destroys the scene that holds it.
      const std::string name = s->Name();
      world_.UnloadSceneImmediate(*s);
      unloaded_.Invoke(name);
    }
    // The handlers above may have removed the new scene as well, so the old pointer cannot be
    // relied on.
    scene = FindByHandle(request.sceneHandle);
    if (!scene) {
      request.operation->Complete("scene '" + request.operation->SceneName() +
                                  "' went away while loading");
      return;
    }
    world_.ResetTimeSinceLevelLoad();
  }

  // Set before the objects are built, so code running during their creation finds the scene loaded
  // and may pass it to SetActiveScene.
  scene->SetLoaded(true);
  auto built =
      SceneFile::Instantiate(*request.document, world_, *scene, ContentContext::Of(world_));
  // Frees the parsed file before any handler runs; nothing below needs it.
  request.document.reset();
  if (!built) {
    Log::Error("SceneManager: " + built.ErrorMessage());
    // A scene that could not be built is taken out again, and neither loaded_ nor activeChanged_
    // fires for it.
    scene->SetLoaded(false);
    world_.UnloadSceneImmediate(*scene);
    request.operation->Complete(built.ErrorMessage());
    return;
  }
  // A loaded_ handler may remove the scene. The handle then finds nothing, and the active change
  // is not announced.
  const int handle = scene->Handle();
  loaded_.Invoke(*scene, request.operation->Mode());
  if (single) {
    if (Scene* now = FindByHandle(handle)) activeChanged_.Invoke(previousActive, now->Name());
  }
  request.operation->Complete();
}

// Completes with an error when refused earlier or when this is the last loaded scene. With A
// active and B loaded, unloading A makes B active, destroys A, then reports A unloaded and the
// active scene changed from A to B.
void SceneManager::Unload(Request& request) {
  if (!request.error.empty()) {
    request.operation->Complete(request.error);
    return;
  }
  Scene* scene = FindByHandle(request.sceneHandle);
  // Already gone (a single load replaced it): nothing left to do.
  if (!scene || !scene->IsLoaded()) {
    request.operation->Complete();
    return;
  }
  // The search for a successor doubles as the last-scene check. A scene that is still loading does
  // not count, so it cannot stand in for the one going away.
  Scene* next = nullptr;
  for (const auto& s : world_.Scenes()) {
    if (s.get() != &world_.PersistentScene() && s.get() != scene && s->IsLoaded()) {
      next = s.get();
      break;
    }
  }
  if (!next) {
    const std::string error = "cannot unload '" + scene->Name() + "': it is the last loaded scene";
    Log::Error("SceneManager: " + error);
    request.operation->Complete(error);
    return;
  }
  const std::string name = scene->Name();
  const bool wasActive = &world_.ActiveScene() == scene;
  // Both names are copied because unloaded_ handlers run before the last use and could remove the
  // next scene too.
  const std::string nextName = next->Name();
  // Switched before the unload, so the world's active scene is not the one being destroyed.
  if (wasActive) world_.SetActiveScene(*next);
  world_.UnloadSceneImmediate(*scene);
  unloaded_.Invoke(name);
  if (wasActive) activeChanged_.Invoke(name, nextName);
  request.operation->Complete();
}

// --- scenes ----------------------------------------------------------------------------

Scene* SceneManager::FindByHandle(int handle) const {
  // Unlike the lookups by name, path or index, this one also finds the persistent scene.
  for (const auto& s : world_.Scenes()) {
    if (s->Handle() == handle) return s.get();
  }
  return nullptr;
}

// Takes effect at once, without the request queue. Choosing the scene that is already active
// succeeds but sends no notification.
bool SceneManager::SetActiveScene(Scene& scene) {
  if (&scene == &world_.PersistentScene() || !FindByHandle(scene.Handle()) || !scene.IsLoaded()) {
    Log::Error("SceneManager: only a loaded scene can be active ('" + scene.Name() + "' is not)");
    return false;
  }
  if (&world_.ActiveScene() == &scene) return true;
  const std::string previous = world_.ActiveScene().Name();
  world_.SetActiveScene(scene);
  activeChanged_.Invoke(previous, scene.Name());
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (const auto& s : world_.Scenes()) {
    if (s.get() != &world_.PersistentScene() && s->Name() == name) return s.get();
  }
  return nullptr;
}

Scene* SceneManager::GetSceneByPath(const std::string& path) const {
  for (const auto& s : world_.Scenes()) {
    // An empty path matches nothing; otherwise it would find any scene that has no path.
    if (s.get() != &world_.PersistentScene() && !path.empty() && s->Path() == path) return s.get();
  }
  return nullptr;
}

// The index skips the persistent scene: with persistent, A and B in the world, index 1 gives B. A
// negative or too large index gives nullptr.
Scene* SceneManager::GetSceneAt(int index) const {
  int i = 0;
  for (const auto& s : world_.Scenes()) {
    if (s.get() == &world_.PersistentScene()) continue;
    if (i++ == index) return s.get();
  }
  return nullptr;
}

int SceneManager::SceneCount() const {
  // Scenes still loading are counted, in line with GetSceneAt.
  return static_cast<int>(world_.Scenes().size()) - 1;  // all but the persistent scene
}

}  // namespace engine
