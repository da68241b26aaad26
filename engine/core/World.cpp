/*
 * Runs the frame loop and owns the scenes, their objects and the services. Step advances the clock
 * and then goes through the stages, which walk the step lists and call service hooks. Removal has
 * three phases: Kill runs the teardown callbacks and marks things dead, Bury moves the objects out
 * of their scenes into a graveyard, and Compact prunes the step lists and frees the memory. The
 * step lists hold raw pointers, so entries added during a walk wait in `pending`, and Compact does
 * nothing while a walk or the Start pass is running. Destroy queues this work for the Destruction
 * stage, while DestroyImmediate goes through it at once.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// Head of a chain of live worlds linked through previous_; null when there is none.
World* currentWorld = nullptr;
}

// previous_ takes the old head before the body replaces it. The persistent scene is created first,
// so it stays at the front of scenes_ and searches over all scenes reach its objects first.
World::World() : previous_(currentWorld) {
  currentWorld = this;
  persistentScene_ = &CreateScene("DontDestroyOnLoad");
  activeScene_ = &CreateScene("Untitled");
}

World::~World() {
  // Objects first (their teardown may still call services), then services, newest first.
  for (auto& scene : scenes_) {
    // Rereads the list on each pass, because teardown callbacks may add or remove objects. Picking
    // a root lets one call take a whole hierarchy.
    while (!scene->objects_.empty()) {
      GameObject* root = nullptr;
      for (auto& o : scene->objects_) {
        if (!o->GetTransform().Parent()) {
          root = o.get();
          break;
        }
      }
      // Every object left here has a parent, for instance one in another scene, so take the first.
      if (!root) root = scene->objects_.front().get();
      DestroyImmediate(*root);
    }
  }
  // services_ is keyed by type and has no order of its own, so each service is looked up by
  // address from the ordered list. This world is still the current one here, so a service's
  // destructor can call Current().
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    for (auto s = services_.begin(); s != services_.end(); ++s) {
      if (s->second.get() == *it) {
        services_.erase(s);
        break;
      }
    }
  }
  // Relies on nested worlds being destroyed in the reverse order of their creation.
  currentWorld = previous_;
}

World& World::Current() {
  assert(currentWorld && "no engine::World is alive");
  return *currentWorld;
}

bool World::HasCurrent() { return currentWorld != nullptr; }

// --- frame loop --------------------------------------------------------------------

void World::Step() { Step(time_.FixedFrameDelta()); }

// The clock moves before the first stage, so all stages of a frame see the same time.
// timeSinceLevelLoad is derived from `time`, so it has to be computed after it.
void World::Step(float deltaSeconds) {
  inFrame_ = true;
  time_.frameCount += 1;
  time_.deltaTime = deltaSeconds;
  time_.time += deltaSeconds;
  time_.realtimeSinceStartup += deltaSeconds;
  time_.timeSinceLevelLoad = time_.time - time_.levelLoadTime;

  RunStage(FrameStage::Input);
  RunStage(FrameStage::SceneLoading);
  RunStage(FrameStage::Start);
  RunStage(FrameStage::Physics);
  RunStage(FrameStage::Update);
  RunStage(FrameStage::Routines);
  RunStage(FrameStage::Tweens);
  RunStage(FrameStage::Late);
  RunStage(FrameStage::Destruction);
  RunStage(FrameStage::Render);
  inFrame_ = false;
}

// Physics has no RunHooks here because RunPhysics calls the hooks once per fixed step. In
// Destruction the hooks go first, so whatever they destroy is still removed in this frame.
void World::RunStage(FrameStage stage) {
  stage_ = stage;
  switch (stage) {
    case FrameStage::Start:
      RunStarts();
      RunHooks(stage);
      break;
    case FrameStage::Physics:
      RunPhysics();
      break;
    case FrameStage::Update:
      WalkList<FrameStep::Update>(updates_);
      RunHooks(stage);
      break;
    case FrameStage::Late:
      WalkList<FrameStep::LateUpdate>(lateUpdates_);
      RunHooks(stage);
      break;
    case FrameStage::Destruction:
      RunHooks(stage);
      RunDestruction();
      break;
    default:
      RunHooks(stage);
      break;
  }
}

void World::AddStageHook(FrameStage stage, std::function<void()> hook) {
  hooks_.emplace_back(stage, std::move(hook));
}

void World::RunHooks(FrameStage stage) {
  // Indexed loop: a hook may register further hooks.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].first == stage) hooks_[i].second();
  }
}

void World::RunStarts() {
  // Components created during a Start also start in this frame, before any Update.
  // Those not yet enabled wait and are looked at again next frame.
  startsRunning_ = true;
  // Kept apart from pendingStart_; putting these back there at once would keep the loop below from
  // ending.
  std::vector<Ref<Component>> waiting;
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    // Start() may queue more components. They land in the emptied pendingStart_, not in the batch
    // being iterated, and the outer loop picks them up.
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
      Component* c = ref.Get();
      // The component may have been freed or killed since it was queued, or may have been queued
      // twice.
      if (!c || c->dead_ || c->started_) continue;
      if (!c->awake_ || !c->IsActiveAndEnabled()) {
        waiting.push_back(ref);
        continue;
      }
      // Set before the call, so a second entry for the same component is skipped.
      c->started_ = true;
      c->RefreshRunnable();
      c->Start();
    }
  }
  pendingStart_ = std::move(waiting);
  // Until this point Compact refuses to free, so a component destroyed at once from inside a
  // Start() keeps its memory while that call returns.
  startsRunning_ = false;
}

// With fixedDeltaTime 0.02 and frames of 0.05 from zero, the first frame runs two steps (0.02,
// 0.04) and the second runs three (0.06, 0.08, 0.10). The 1e-9 keeps rounding error from pushing a
// step that is exactly due into the next frame. fixedDeltaTime must be above zero, or the loop
// does not end.
void World::RunPhysics() {
  // Fixed-rate steps catch up with the frame clock.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
    time_.fixedTime += time_.fixedDeltaTime;
    RunHooks(FrameStage::Physics);
    WalkList<FrameStep::FixedUpdate>(fixedUpdates_);
  }
}

World::StepList& World::ListFor(FrameStep step) {
  switch (step) {
    case FrameStep::Update:
      return updates_;
    case FrameStep::LateUpdate:
      return lateUpdates_;
    case FrameStep::FixedUpdate:
      return fixedUpdates_;
  }
  return updates_;
}

// Calls one step on every entry that was in the list when the walk began. `entries` neither grows
// nor shrinks meanwhile, since additions go to `pending` and Compact backs off, so the count and
// the references into it stay valid even when a callback creates or destroys things.
template <FrameStep kStep>
void World::WalkList(StepList& list) {
  list.walking = true;
  const size_t count = list.entries.size();
  constexpr size_t kPrefetchAhead = 8;  // components live all over the heap
  for (size_t i = 0; i < count; ++i) {
    if (i + kPrefetchAhead < count) {
      // Only a hint to the cache; it has no effect on the result.
      if (Component* ahead = list.entries[i + kPrefetchAhead].component) __builtin_prefetch(ahead);
    }
    UpdateEntry& e = list.entries[i];
    if (Component* c = e.component) {
      if (!c->IsRunnable()) continue;
      if constexpr (kStep == FrameStep::Update) {
        c->Update();
      } else if constexpr (kStep == FrameStep::LateUpdate) {
        c->LateUpdate();
      } else {
        c->FixedUpdate();
      }
    } else {
      // Still owned by the list even if it disposes itself now: freed only in Compact.
      FrameCallback& cb = *e.callback;
      if (!cb.alive) continue;
      // A subscription without an owner runs until it is cancelled. One with an owner pauses while
      // the owner's object is inactive.
      if (cb.owner && (cb.owner->dead_ || !cb.owner->GetGameObject().ActiveInHierarchy())) continue;
      cb.onStep();
    }
  }
  list.walking = false;
  // Appending at the end keeps creation order. New entries join the next walk, which for
  // FixedUpdate can be the next fixed step of the same frame.
  if (!list.pending.empty()) {
    list.entries.insert(list.entries.end(), std::make_move_iterator(list.pending.begin()),
                        std::make_move_iterator(list.pending.end()));
    list.pending.clear();
  }
}

std::shared_ptr<FrameCallback> World::AddFrameCallback(FrameStep step, Component* owner,
                                                       std::function<void()> onStep,
                                                       std::function<void()> onOwnerDestroyed) {
  auto cb = std::make_shared<FrameCallback>();
  cb->order = NextOrder();
  cb->owner = owner;
  cb->onStep = std::move(onStep);
  cb->onOwnerDestroyed = std::move(onOwnerDestroyed);
  // The entry holds a bare pointer and `owned` keeps the callback alive behind it. `owned` can
  // grow during a walk because the walk does not read it.
  StepList& list = ListFor(step);
  (list.walking ? list.pending : list.entries).push_back(UpdateEntry{nullptr, cb.get()});
  list.owned.push_back(cb);
  // Lets KillComponent end the subscription together with its owner.
  if (owner) owner->TrackCallback(cb);
  return cb;
}

// Only flags the callback, so it may be called from inside its own onStep. Walks skip it from now
// on and the next effective Compact drops it. onOwnerDestroyed is not called for a cancelled
// subscription.
void World::CancelFrameCallback(FrameCallback& callback) {
  if (!callback.alive) return;
  callback.alive = false;
  callback.owner = nullptr;
  needsCompaction_ = true;
}

// A component enters just the lists whose flags are set, so one without step callbacks costs the
// walks nothing.
void World::RegisterComponent(Component& component, ComponentCallbacks cb) {
  auto add = [&](StepList& list) {
    (list.walking ? list.pending : list.entries).push_back(UpdateEntry{&component, nullptr});
  };
  if (cb.update) add(updates_);
  if (cb.lateUpdate) add(lateUpdates_);
  if (cb.fixedUpdate) add(fixedUpdates_);
}

void World::QueueStart(Component& component) { pendingStart_.emplace_back(&component); }

// --- destruction -------------------------------------------------------------------

void World::Destroy(GameObject& object) {
  if (object.IsDestroyRequested()) return;
  // The mark takes effect at once: ForEachObject and the searches built on it skip the object
  // although it stays in its scene until the Destruction stage. It also keeps a second request out
  // of the queue.
  object.MarkDestroyRequested();
  pendingDestroy_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (&component == &component.GetGameObject().GetTransform()) {
    Log::Error("Destroying a Transform is not allowed; destroy its object instead");
    return;
  }
  if (component.IsDestroyRequested()) return;
  component.MarkDestroyRequested();
  pendingDestroy_.emplace_back(&component);
}

// Teardown callbacks may call Destroy again. Those requests go to the emptied queue and are
// handled by another pass in the same frame.
void World::RunDestruction() {
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    std::vector<GameObject*> killedObjects;
    for (auto& ref : batch) {
      Object* target = ref.Get();
      // Something earlier in the batch may have freed this target already.
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        Kill(*go, killedObjects);
      } else if (auto* c = dynamic_cast<Component*>(target); c && !c->dead_) {
        KillComponent(*c);
        auto& list = c->GetGameObject().components_;
        for (auto it = list.begin(); it != list.end(); ++it) {
          if (it->get() == c) {
            // Moved, not freed: step lists may still point at the component until Compact prunes
            // them.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
          }
        }
      }
    }
    Bury(killedObjects);
  }
  Compact();
}

// Callable from inside a step. The object leaves its scene immediately, but if a walk or the Start
// pass is running, its memory stays in the graveyard until a later Compact.
void World::DestroyImmediate(GameObject& object) {
  std::vector<GameObject*> killed;
  Kill(object, killed);
  Bury(killed);
  Compact();
}

void World::Bury(const std::vector<GameObject*>& killed) {
  // Out of the scenes at once; the memory goes once no frame list is being walked.
  constexpr std::size_t kFew = 16;
  // The small path searches the scene once per object, which would cost objects times killed for a
  // whole scene.
  if (killed.size() > kFew) {
    // Many at once (a scene's teardown): one pass over each scene they were in.
    const std::unordered_set<const GameObject*> dead(killed.begin(), killed.end());
    std::vector<Scene*> scenes;
    for (const GameObject* go : killed) {
      if (std::find(scenes.begin(), scenes.end(), go->scene_) == scenes.end()) {
        scenes.push_back(go->scene_);
      }
    }
    for (Scene* scene : scenes) {
      auto& objects = scene->objects_;
      for (auto& o : objects) {
        // Leaves an empty pointer behind, so the list keeps its length during the loop. The erase
        // below removes the gaps and keeps the order of the survivors.
        if (dead.contains(o.get())) graveyard_.push_back(std::move(o));
      }
      std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return !o; });
    }
    return;
  }
  for (GameObject* go : killed) {
    auto& objects = go->scene_->objects_;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      if (it->get() == go) {
        graveyard_.push_back(std::move(*it));
        objects.erase(it);
        break;
      }
    }
  }
}

// Tears down a hierarchy depth first and appends to `killed` with children before parents. The
// objects stay allocated and in their scenes until Bury. The killing_ guard stops a teardown
// callback from entering the same object again.
void World::Kill(GameObject& object, std::vector<GameObject*>& killed) {
  if (object.killing_) return;
  object.killing_ = true;
  object.MarkDestroyRequested();
  // Children first, then the object itself; the hierarchy goes as a whole.
  Transform& t = object.GetTransform();
  while (!t.children_.empty()) {
    Transform* child = t.children_.back();
    Kill(child->GetGameObject(), killed);
  }
  // Reverse order, so the Transform, which is component 0, dies last and the others can still use
  // it in their callbacks.
  for (auto it = object.components_.rbegin(); it != object.components_.rend(); ++it) {
    if (!(*it)->dead_) KillComponent(**it);
  }
  // The parent's loop over children_ depends on this link being gone.
  t.DetachFromParent();
  killed.push_back(&object);
}

// OnDisable goes to a component that was told it was enabled, OnDestroy to one that awoke. dead_
// is set after both, so the component does not yet count as dead inside them. Destroy hooks and
// owned subscriptions come last.
void World::KillComponent(Component& c) {
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.RefreshRunnable();
    c.OnDisable();
  }
  if (c.awake_) c.OnDestroy();
  c.dead_ = true;
  c.RefreshRunnable();
  if (!c.extras_) {
    needsCompaction_ = true;
    return;
  }
  // Taken out of the component first, so a hook that changes the list cannot disturb this
  // iteration.
  auto hooks = std::move(c.extras_->destroyHooks);
  c.extras_->destroyHooks.clear();
  for (auto& [id, hook] : hooks) hook();
  auto owned = std::move(c.extras_->ownedCallbacks);
  c.extras_->ownedCallbacks.clear();
  for (auto& cb : owned) {
    if (!cb->alive) continue;
    // Marked dead before its callback runs, so cancelling it from there does nothing.
    cb->alive = false;
    cb->owner = nullptr;
    if (cb->onOwnerDestroyed) cb->onOwnerDestroyed();
  }
  needsCompaction_ = true;
}

// Frees what Bury and RunDestruction set aside. When it backs off, needsCompaction_ and the
// graveyards keep their contents for the next call.
void World::Compact() {
  if (updates_.walking || lateUpdates_.walking || fixedUpdates_.walking || startsRunning_) return;
  if (needsCompaction_) {
    needsCompaction_ = false;
    auto prune = [](std::vector<UpdateEntry>& entries) {
      // Reads dead_ through the raw pointer, so pruning has to come before the graveyards are
      // cleared. Likewise, `owned` is pruned after the entries that point into it.
      std::erase_if(entries, [](const UpdateEntry& e) {
        return e.component ? e.component->dead_ : !e.callback->alive;
      });
    };
    for (StepList* list : {&updates_, &lateUpdates_, &fixedUpdates_}) {
      prune(list->entries);
      prune(list->pending);
      std::erase_if(list->owned,
                    [](const std::shared_ptr<FrameCallback>& cb) { return !cb->alive; });
    }
  }
  // Freeing may clear tokens only; no user code runs here.
  componentGraveyard_.clear();
  graveyard_.clear();
}

// --- scenes and objects --------------------------------------------------------------

Scene& World::CreateScene(std::string name, std::string path) {
  // Scenes are held by pointer, so the returned reference survives growth of the list.
  scenes_.push_back(std::make_unique<Scene>(nextSceneHandle_++, std::move(name), std::move(path)));
  return *scenes_.back();
}

// Names need not be unique; the oldest match wins, and null means no match.
Scene* World::FindScene(const std::string& name) const {
  for (const auto& s : scenes_) {
    if (s->Name() == name) return s.get();
  }
  return nullptr;
}

// A call for the persistent scene is ignored. If the active scene goes, the oldest other
// non-persistent scene takes over, or a fresh "Untitled" one, so there is still an active scene
// afterwards.
void World::UnloadSceneImmediate(Scene& scene) {
  if (&scene == persistentScene_) return;
  // Every hierarchy in one go, buried together: one pass over the scene, not one per
  // object. Teardown may make objects in the scene; the loop takes those too.
  while (!scene.objects_.empty()) {
    // Held as Ref because tearing down one root may destroy and free another before its turn.
    std::vector<Ref<GameObject>> roots;
    for (const auto& o : scene.objects_) {
      if (!o->killing_ && !o->GetTransform().Parent()) roots.emplace_back(*o);
    }
    if (roots.empty()) {
      // No root of its own is left here, so climb to the top of the first object's hierarchy. That
      // top may lie in another scene, and the whole hierarchy goes with it.
      GameObject* root = scene.objects_.front().get();
      while (root->GetTransform().Parent()) root = &root->GetTransform().Parent()->GetGameObject();
      roots.emplace_back(*root);
    }
    std::vector<GameObject*> killed;
    for (const Ref<GameObject>& ref : roots) {
      if (GameObject* root = ref.Get(); root && !root->killing_) Kill(*root, killed);
    }
    Bury(killed);
    Compact();
  }
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (it == scenes_.end()) return;
  // Keeps the scene alive to the end of the function, since it is still compared below.
  std::unique_ptr<Scene> keep = std::move(*it);
  scenes_.erase(it);
  if (activeScene_ == keep.get()) {
    activeScene_ = nullptr;
    for (auto& s : scenes_) {
      if (s.get() != persistentScene_) {
        activeScene_ = s.get();
        break;
      }
    }
    if (!activeScene_) activeScene_ = &CreateScene("Untitled");
  }
}

GameObject& World::CreateGameObject(std::string name, Scene* scene) {
  Scene& target = scene ? *scene : *activeScene_;
  target.objects_.push_back(
      std::unique_ptr<GameObject>(new GameObject(*this, target, std::move(name))));
  return *target.objects_.back();
}

// Moves the whole tree from its root, even when called on a child.
void World::DontDestroyOnLoad(GameObject& object) {
  MoveToScene(object.GetTransform().Root().GetGameObject(), *persistentScene_);
}

// Ownership moves scene to scene while the objects keep their addresses, so pointers to them stay
// valid. Parent links are left alone; pass a root to keep a hierarchy within one scene.
void World::MoveToScene(GameObject& object, Scene& scene) {
  if (object.scene_ == &scene) return;
  NoteCameraChange();  // the main camera is the first in scene order
  // Collected first, so the scene lists are changed after the visit has ended.
  std::vector<GameObject*> moving;
  object.VisitHierarchy(true, [&](const GameObject& go) {
    moving.push_back(const_cast<GameObject*>(&go));
    return true;
  });
  for (GameObject* go : moving) {
    auto& from = go->scene_->objects_;
    auto it = std::find_if(from.begin(), from.end(),
                           [go](const std::unique_ptr<GameObject>& p) { return p.get() == go; });
    if (it == from.end()) continue;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    owned->scene_ = &scene;
    scene.objects_.push_back(std::move(owned));
  }
}

void World::ForEachObject(bool includeInactive,
                          const std::function<bool(GameObject&)>& visitor) const {
  // The scene list is walked with iterators, so a visitor must not create or unload scenes.
  // Objects it adds to the current scene are visited in the same pass.
  for (const auto& scene : scenes_) {
    // Indexed: a visitor may create objects.
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      GameObject& go = *scene->objects_[i];
      if (go.IsDestroyRequested()) continue;
      if (!includeInactive && !go.ActiveInHierarchy()) continue;
      if (!visitor(go)) return;
    }
  }
}

GameObject* World::Find(const std::string& name) const {
  GameObject* found = nullptr;
  ForEachObject(false, [&](GameObject& go) {
    if (go.Name() == name) found = &go;
    // False ends the walk at the first match. With a "Player" in both the persistent and the
    // active scene, the persistent one is returned.
    return found == nullptr;
  });
  return found;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  ForEachObject(false, [&](GameObject& go) {
    if (go.CompareTag(tag)) found = &go;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  ForEachObject(false, [&](GameObject& go) {
    if (go.CompareTag(tag)) out.push_back(&go);
    return true;
  });
  return out;
}

// Unlike the searches above, this includes inactive objects and those already marked for
// destruction. An object whose parent is in another scene is not listed.
std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->GetTransform().Parent()) out.push_back(o.get());
  }
  return out;
}

}  // namespace engine
