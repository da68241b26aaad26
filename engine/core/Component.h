#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct FrameCallback;

// What a component type overrides, found at compile time so the frame loop only
// visits components that do something in a step.
struct ComponentCallbacks {
  bool start = false;
  bool update = false;
  bool lateUpdate = false;
  bool fixedUpdate = false;
};

// Base of everything placed on a scene object. Lifecycle, in order: Awake (creation
// step, at once when the object is active), OnEnable, Start (first frame step, before
// the first Update), Update / LateUpdate / FixedUpdate, OnDisable, OnDestroy.
class Component : public Object {
 public:
  ~Component() override;

  // Components come from a size-class pool (see SmallObjectPool).
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer, std::size_t size) noexcept;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return awake_; }
  bool IsStarted() const { return started_; }
  // True from the moment the destruction step begins tearing this component down.
  bool IsDead() const { return dead_; }

  template <class T>
  T* GetComponent() const;

  // Called when this component goes away (destruction of it or its object). Returns an
  // id for RemoveDestroyHook; hooks run once, in the order added.
  std::uint64_t AddDestroyHook(std::function<void()> hook);
  void RemoveDestroyHook(std::uint64_t id);

  // Type name as placed in scene files; set by the component registry, otherwise the
  // C++ type name.
  virtual std::string TypeName() const;

  // Lifecycle steps. Public so the frame loop can tell at compile time which steps a
  // type overrides; derived components keep their overrides public too. Game code
  // never calls them directly.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class ComponentTypeIndex;

  void Attach(GameObject& owner);
  void TrackCallback(std::shared_ptr<FrameCallback> callback);

  // Rarely used bookkeeping lives out of line, so the frame loop's hot data (the flags
  // and the derived component's first fields) shares the object's first cache line.
  struct Extras {
    std::uint64_t nextHookId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> destroyHooks;
    std::vector<std::shared_ptr<FrameCallback>> ownedCallbacks;
  };
  Extras& GetExtras();

  // Started, awake, enabled, active in the hierarchy and alive: what the frame loop asks
  // of every entry, as one byte.
  bool IsRunnable() const { return runnable_; }
  void RefreshRunnable() { runnable_ = enableNotified_ && started_ && !dead_; }

  // Flags first: they fill the tail padding of Object.
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // awake, enabled and active in the hierarchy
  bool dead_ = false;
  bool runnable_ = false;
  // Found on the first lookup by type (ComponentTypeIndex); 0 until then.
  mutable std::uint16_t typeId_ = 0;
  GameObject* gameObject_ = nullptr;  // the owner; outlives this component
  std::unique_ptr<Extras> extras_;
};

template <class T>
constexpr ComponentCallbacks CallbacksOf() {
  ComponentCallbacks c;
  c.start = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
  c.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  c.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  c.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  return c;
}

}  // namespace engine
