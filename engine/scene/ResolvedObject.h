#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ObjectNode.h"
#include "engine/scene/SceneDocument.h"

namespace engine {

// A component with the field values it ends up with: its file's values, a prefab
// instance's overrides on top.
struct ResolvedComponent {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
};

// An object as it will be built, with prefab instances expanded into the prefab's own
// objects, so content can be read without building it (checking the ids it names).
struct ResolvedObject {
  std::string name;
  std::vector<ResolvedComponent> components;
  std::vector<ResolvedObject> children;

  const ResolvedComponent* Find(const std::string& type) const;
};

ResolvedObject ResolveObject(const ObjectNode& node);
std::vector<ResolvedObject> ResolveObjects(const SceneDocument& document);

}  // namespace engine
