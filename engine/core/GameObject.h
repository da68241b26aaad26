/*
 * Holds a scene object's components in one list and answers lookups by type over it, over its
 * descendants or over its ancestors. Each lookup skips dead components, tests the type through
 * ComponentTypeIndex and then casts with As. Child searches run on VisitHierarchy, whose visitor
 * returns false to stop. The templates at the end need the complete Transform, hence the second
 * include below the class.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypeIndex.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;
class Transform;
class World;

// A scene object: name, tag, layer, active flag, a transform (always component 0)
// and its components, which it owns. Created through World::CreateGameObject.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  World& GetWorld() const { return *world_; }

  // Adds a component; its creation step runs at once when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    // The callbacks are worked out from the static type T. They must be registered before
    // WakeComponent, which may queue the component's Start.
    AddComponentUnawake(std::move(component), CallbacksOf<T>());
    WakeComponent(ref);
    return ref;
  }

  // For loaders that set fields between construction and the creation step.
  Component& AddComponentUnawake(std::unique_ptr<Component> component,
                                 ComponentCallbacks callbacks);
  // Does nothing on an inactive object or an already awake component; activating the object later
  // wakes what is still waiting.
  void WakeComponent(Component& component);

  // Returns the first match in list order, or null. Disabled components count, and so do those of
  // an inactive object.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (!c->IsDead() && ComponentTypeIndex::Is<T>(*c)) return As<T>(*c);
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (!c->IsDead() && ComponentTypeIndex::Is<T>(*c)) out.push_back(As<T>(*c));
    }
    return out;
  }

  template <class T>
  T& GetOrAddComponent() {
    // A disabled match is returned as it is, neither enabled nor doubled.
    if (T* existing = GetComponent<T>()) return *existing;
    return AddComponent<T>();
  }

  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      // Returning false ends the whole walk at the first hit, so found is not overwritten by a
      // later object.
      return found == nullptr;
    });
    return found;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }

  template <class T>
  T* GetComponentInParent() const;

  // The raw list: unlike GetComponents, it does not filter out components already marked dead.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Visits this object and its descendants depth first while the visitor returns true.
  template <class F>
  bool VisitHierarchy(bool includeInactive, F&& visitor) const;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;

  // A component known to be a T.
  template <class T>
  static T* As(Component& component) {
    if constexpr (std::is_base_of_v<Component, T>) {
      // No runtime check is made, so the caller must have confirmed the type with
      // ComponentTypeIndex::Is first.
      return static_cast<T*>(&component);
    } else {
      return dynamic_cast<T*>(&component);  // an interface beside Component
    }
  }

  GameObject(World& world, Scene& scene, std::string name);

  void UpdateActiveInHierarchy(bool parentActive);
  void MarkActiveInHierarchy(bool parentActive, std::vector<Ref<GameObject>>& changed);
  void EnterActive();
  void LeaveActive();

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // The object's own switch. The flag below combines it with the parent's state, so an object can
  // be active itself yet inactive in the hierarchy.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  // Its teardown has begun (World::Kill).
  bool killing_ = false;
  // Non-owning shortcut; the list below owns the transform.
  Transform* transform_ = nullptr;  // components_[0]
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInParent() const {
  // Starts at this object and climbs to the root, without regard to whether the objects are
  // active.
  for (const GameObject* go = this; go; go = go->GetTransform().ParentObject()) {
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class F>
bool GameObject::VisitHierarchy(bool includeInactive, F&& visitor) const {
  // A skipped inactive subtree still returns true, so the walk goes on with its siblings. False
  // means that the visitor asked to stop, and it passes up through every level.
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!visitor(*this)) return false;
  for (int i = 0; i < transform_->ChildCount(); ++i) {
    if (!transform_->GetChild(i).GetGameObject().VisitHierarchy(includeInactive, visitor)) {
      return false;
    }
  }
  return true;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
