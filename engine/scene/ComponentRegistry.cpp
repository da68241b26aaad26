/*
 * Keeps the lookup tables that turn a type name in a scene file into a factory and field list, and
 * a live component back into its registered name. Building one for a world fills it with the
 * engine's own types at once. Component types sit in two tables sharing one info object, and clips
 * in a table of their own.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/EngineComponents.h"

namespace engine {

ComponentRegistry::ComponentRegistry(World&) { RegisterEngineComponents(*this); }

void ComponentRegistry::Add(std::shared_ptr<ComponentTypeInfo> info) {
  if (byName_.count(info->Name()) != 0) {
    Log::Warning("component type '" + info->Name() + "' registered again; the new one replaces it");
  }
  // Stored here as a copy of the pointer first, since the next line moves info away.
  byType_[info->Type()] = info;
  byName_[info->Name()] = std::move(info);
}

std::shared_ptr<const ComponentTypeInfo> ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<const ClipTypeInfo> ComponentRegistry::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const ComponentTypeInfo> ComponentRegistry::FindByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const Component& component) const {
  // typeid gives the object's dynamic type and the lookup is exact, so an unregistered subclass of
  // a registered type falls through to TypeName().
  if (auto info = FindByType(std::type_index(typeid(component)))) return info->Name();
  return component.TypeName();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : byName_) names.push_back(name);
  return names;
}

}  // namespace engine
