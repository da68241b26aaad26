#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// The steps of a frame, in the order they run.
enum class FrameStage {
  Input,         // the touch device publishes this frame's touches
  SceneLoading,  // async loads advance, allowed activations happen
  Start,         // Start of components created since the last frame
  Physics,       // fixed-rate physics steps (queries, triggers) and FixedUpdate
  Update,        // Update and per-frame streams, in creation order
  Routines,      // routines resume, timers fire
  Tweens,        // tweens advance
  Late,          // LateUpdate and late-step streams
  Destruction,   // destroyed objects are removed
  Render,        // desktop only
};

enum class FrameStep { Update, LateUpdate, FixedUpdate };

// A per-frame subscription: a callback run at every step of its kind, in creation
// order among components, while its owner's object is active.
struct FrameCallback {
  std::uint64_t order = 0;
  Component* owner = nullptr;  // cleared when the owner dies; never dangles
  std::function<void()> onStep;
  std::function<void()> onOwnerDestroyed;
  bool alive = true;
};

// Engine services live in the world and are created on first use.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

// The runtime: scenes and their objects, the frame loop and the clock.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The innermost live world; game code reaches the runtime through it.
  static World& Current();
  static bool HasCurrent();

  // --- frame loop
  void Step();                    // headless: fixed delta of 1 / target frame rate
  void Step(float deltaSeconds);  // desktop: measured delta
  const Time& GetTime() const { return time_; }
  void SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
  void SetFixedDeltaTime(float seconds) { time_.fixedDeltaTime = seconds; }
  void ResetTimeSinceLevelLoad() {
    time_.levelLoadTime = time_.time;
    time_.timeSinceLevelLoad = 0.0;
  }
  FrameStage CurrentStage() const { return stage_; }
  bool InFrame() const { return inFrame_; }

  // Hooks for services, run at their stage in registration order.
  void AddStageHook(FrameStage stage, std::function<void()> hook);

  // Subscriptions to per-frame steps. Made before the step's walk begins they run in
  // this frame's step; made during a walk, from the next frame.
  std::shared_ptr<FrameCallback> AddFrameCallback(FrameStep step, Component* owner,
                                                  std::function<void()> onStep,
                                                  std::function<void()> onOwnerDestroyed = {});
  void CancelFrameCallback(FrameCallback& callback);

  // --- scenes and objects
  Scene& CreateScene(std::string name, std::string path = {});
  Scene& ActiveScene() const { return *activeScene_; }
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  Scene& PersistentScene() const { return *persistentScene_; }
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  Scene* FindScene(const std::string& name) const;
  // Destroys every object of the scene now and forgets the scene.
  void UnloadSceneImmediate(Scene& scene);

  GameObject& CreateGameObject(std::string name, Scene* scene = nullptr);
  void DontDestroyOnLoad(GameObject& object);
  // Moves an object with its whole hierarchy to another scene.
  void MoveToScene(GameObject& object, Scene& scene);

  // Deferred to the frame's destruction step.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // At once; for scene teardown and tests.
  void DestroyImmediate(GameObject& object);

  // Active objects only, like the editor's search by name or tag.
  GameObject* Find(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject(includeInactive, [&](GameObject& go) {
      if (T* t = go.GetComponent<T>(); t && (includeInactive || t->IsEnabled())) found = t;
      return found == nullptr;
    });
    return found;
  }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject(includeInactive, [&](GameObject& go) {
      for (T* t : go.GetComponents<T>()) {
        if (includeInactive || t->IsEnabled()) out.push_back(t);
      }
      return true;
    });
    return out;
  }

  // Visits objects of every scene in creation order while the visitor returns true.
  void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visitor) const;

  // Counts the changes that can change which camera is the main one: components added,
  // cameras enabled, disabled or destroyed, tags, activity, objects moving between
  // scenes. Camera::Main keeps its answer while the count stays.
  std::uint64_t CameraEpoch() const { return cameraEpoch_; }
  void NoteCameraChange() { ++cameraEpoch_; }

  // Counts the changes that can move UI rectangles other than the one changed: a
  // rectangle's size, anchors or pivot, canvases coming and going, re-parenting. Root
  // canvases lay out all their rectangles only when it moved on.
  std::uint64_t LayoutEpoch() const { return layoutEpoch_; }
  void NoteLayoutChange() { ++layoutEpoch_; }

  // --- services
  // The service, created on first use.
  template <class S>
  S& Service() {
    auto it = services_.find(std::type_index(typeid(S)));
    if (it != services_.end()) return static_cast<S&>(*it->second);
    auto service = std::make_unique<S>(*this);
    S& ref = *service;
    services_.emplace(std::type_index(typeid(S)), std::move(service));
    serviceOrder_.push_back(&ref);
    return ref;
  }
  // The service if something made it already; null otherwise (for readers that must not
  // change the world, such as drawing).
  template <class S>
  S* FindService() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // --- used by GameObject / Component
  void RegisterComponent(Component& component, ComponentCallbacks callbacks);
  void QueueStart(Component& component);
  std::uint64_t NextOrder() { return nextOrder_++; }

 private:
  struct UpdateEntry {
    Component* component = nullptr;     // a component's own step, or
    FrameCallback* callback = nullptr;  // a subscription, kept alive by `owned`
  };
  struct StepList {
    std::vector<UpdateEntry> entries;
    std::vector<UpdateEntry> pending;  // added during the walk
    // The subscriptions the entries point at; pruned with them, never during a walk.
    std::vector<std::shared_ptr<FrameCallback>> owned;
    bool walking = false;
  };

  void RunStage(FrameStage stage);
  void RunHooks(FrameStage stage);
  void RunStarts();
  void RunPhysics();
  template <FrameStep kStep>
  void WalkList(StepList& list);
  void RunDestruction();
  void Kill(GameObject& object, std::vector<GameObject*>& killed);
  void KillComponent(Component& component);
  void Bury(const std::vector<GameObject*>& killed);
  void Compact();
  StepList& ListFor(FrameStep step);

  Time time_;
  FrameStage stage_ = FrameStage::Input;
  bool inFrame_ = false;
  std::uint64_t nextOrder_ = 1;
  std::uint64_t cameraEpoch_ = 1;
  std::uint64_t layoutEpoch_ = 1;
  int nextSceneHandle_ = 1;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistentScene_ = nullptr;
  Scene* activeScene_ = nullptr;

  StepList updates_;
  StepList lateUpdates_;
  StepList fixedUpdates_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  bool needsCompaction_ = false;
  bool startsRunning_ = false;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;

  std::vector<std::pair<FrameStage, std::function<void()>>> hooks_;
  std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceOrder_;

  World* previous_ = nullptr;
};

}  // namespace engine
