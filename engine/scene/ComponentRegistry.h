#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/ComponentTypeInfo.h"
#include "engine/timeline/ClipType.h"
#include "engine/timeline/ClipTypeInfo.h"

namespace engine {

// The component types scene and prefab files can place, by name. One per world
// (world.Service<ComponentRegistry>()), which starts with the engine's own components;
// the game adds its components with one explicit call at start-up (never from static
// initialisers, which the linker drops from a static library).
class ComponentRegistry : public WorldService {
 public:
  ComponentRegistry() = default;
  explicit ComponentRegistry(World& world);

  // Registers T under `typeName` and lets T declare its fields through a static
  // `Describe(ComponentType<T>&)` when it has one. Registering a name again replaces
  // the earlier type for files read from then on.
  template <class T>
  ComponentType<T> Register(std::string typeName) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    auto info = std::make_shared<ComponentTypeInfo>(
        std::move(typeName), std::type_index(typeid(T)),
        [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, CallbacksOf<T>());
    ComponentType<T> type(*info);
    Add(std::move(info));
    if constexpr (requires { T::Describe(type); }) T::Describe(type);
    return type;
  }

  // Registers a timeline clip type (a PlayableAsset) under `typeName`; T declares its
  // fields through a static `Describe(ClipType<T>&)` when it has one.
  template <class T>
  ClipType<T> RegisterClip(std::string typeName) {
    static_assert(std::is_base_of_v<PlayableAsset, T>, "only playable assets are clip types");
    auto info = std::make_shared<ClipTypeInfo>(
        std::move(typeName), [] { return std::unique_ptr<PlayableAsset>(std::make_unique<T>()); });
    ClipType<T> type(*info);
    clips_[info->Name()] = info;
    if constexpr (requires { T::Describe(type); }) T::Describe(type);
    return type;
  }
  std::shared_ptr<const ClipTypeInfo> FindClip(std::string_view name) const;

  std::shared_ptr<const ComponentTypeInfo> Find(std::string_view name) const;
  std::shared_ptr<const ComponentTypeInfo> FindByType(std::type_index type) const;
  // The registered name of a component's type, else its C++ name.
  std::string NameOf(const Component& component) const;
  // Registered names in alphabetical order.
  std::vector<std::string> Names() const;

 private:
  void Add(std::shared_ptr<ComponentTypeInfo> info);

  std::map<std::string, std::shared_ptr<ComponentTypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, std::shared_ptr<ComponentTypeInfo>> byType_;
  std::map<std::string, std::shared_ptr<ClipTypeInfo>, std::less<>> clips_;
};

}  // namespace engine
