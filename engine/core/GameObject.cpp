/*
 * Owns the components of a scene object and drives their wake, enable and disable steps as the
 * object's active state changes. SetActive and reparenting both end in UpdateActiveInHierarchy,
 * which marks the subtree and then calls EnterActive or LeaveActive on each changed object.
 * Callbacks may change objects midway, so flags are set before each callback and state is read
 * again after it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)) {
  // The transform bypasses AddComponentUnawake and WakeComponent: its flags are set by hand, so
  // EnterActive later finds nothing left to do for it.
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform_ = transform.get();
  transform->Attach(*this);
  transform->awake_ = true;
  transform->enableNotified_ = true;
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
  tag_ = std::move(tag);
  world_->NoteCameraChange();
}

Component& GameObject::AddComponentUnawake(std::unique_ptr<Component> component,
                                           ComponentCallbacks callbacks) {
  world_->NoteCameraChange();  // it may be a camera
  Component& ref = *component;
  ref.Attach(*this);
  components_.push_back(std::move(component));
  world_->RegisterComponent(ref, callbacks);
  return ref;
}

void GameObject::WakeComponent(Component& c) {
  if (c.awake_ || c.dead_ || !activeInHierarchy_) return;
  // Set before the call, so an Awake that toggles its own object cannot run Awake a second time.
  c.awake_ = true;
  c.Awake();
  // Awake may have killed the component or switched the object off. In the second case EnterActive
  // sends OnEnable on the next activation.
  if (c.dead_ || !activeInHierarchy_) return;
  if (c.enabled_ && !c.enableNotified_) {
    c.enableNotified_ = true;
    c.RefreshRunnable();
    c.OnEnable();
  }
  world_->QueueStart(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_->Parent();
  UpdateActiveInHierarchy(parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  // The whole subtree takes its new state first, so an OnEnable already finds its
  // children active; then the callbacks run parent first. Both steps tolerate callbacks
  // that toggle objects again (they skip components already told).
  std::vector<Ref<GameObject>> changed;
  MarkActiveInHierarchy(parentActive, changed);
  if (!changed.empty()) world_->NoteCameraChange();
  for (const Ref<GameObject>& ref : changed) {
    GameObject* object = ref.Get();
    if (object == nullptr) continue;
    // The current state decides, not the marked one, because an earlier callback may have switched
    // this object again.
    if (object->activeInHierarchy_) {
      object->EnterActive();
    } else {
      object->LeaveActive();
    }
  }
}

void GameObject::MarkActiveInHierarchy(bool parentActive, std::vector<Ref<GameObject>>& changed) {
  const bool now = parentActive && activeSelf_;
  // An unchanged object ends the descent, as its children depend on this same value. Switching on
  // a child of an inactive parent gives now = false, which is already stored, so nothing is
  // listed.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.emplace_back(this);
  for (int i = 0; i < transform_->ChildCount(); ++i) {
    transform_->GetChild(i).GetGameObject().MarkActiveInHierarchy(now, changed);
  }
}

void GameObject::EnterActive() {
  // Indexed: an Awake may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.dead_) continue;
    if (!c.awake_) {
      WakeComponent(c);
    } else if (c.enabled_ && !c.enableNotified_) {
      c.enableNotified_ = true;
      c.RefreshRunnable();
      c.OnEnable();
      if (!c.started_) world_->QueueStart(c);
    }
    if (!activeInHierarchy_) return;
  }
}

void GameObject::LeaveActive() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.enableNotified_ && !c.dead_ && &c != transform_) {
      c.enableNotified_ = false;
      c.RefreshRunnable();
      c.OnDisable();
    }
  }
}

}  // namespace engine
