#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game {

// Base of the process-wide services: exactly one instance of T lives for the whole run,
// on an object that survives scene changes. T is the derived component itself.
template <class T>
class SingletonComponent : public engine::Component {
 public:
  // The instance; searched for among the loaded scenes' active components when not yet
  // known. Null when there is none.
  static T* Get() {
    if (!instance && engine::World::HasCurrent()) {
      instance = engine::Ref<T>(engine::World::Current().FindObjectOfType<T>());
    }
    return instance.Get();
  }

  static void Create() {
    if (Get()) return;
    auto& world = engine::World::Current();
    auto& go = world.CreateGameObject("");
    T& component = go.template AddComponent<T>();
    go.SetName(component.TypeName());
    world.DontDestroyOnLoad(go);
  }

  // Derived components call this first in their own Awake and stop when it is false.
  void Awake() override { CheckInstance(); }

  // Registers this component as the instance, or destroys it (the component only) when
  // another instance already holds the place.
  bool CheckInstance() {
    T* self = static_cast<T*>(this);
    if (!instance) {
      instance = engine::Ref<T>(self);
      return true;
    }
    if (Get() == self) return true;
    GetWorld().Destroy(*this);
    return false;
  }

 protected:
  static inline engine::Ref<T> instance;
};

}  // namespace game
