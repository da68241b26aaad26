#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"
#include "engine/scene/ComponentTypeInfo.h"

namespace engine {

class Prefab;

// A component as a file places it: its type, enabled flag and field values (checked
// against the type's fields when the file was read).
struct ComponentNode {
  std::shared_ptr<const ComponentTypeInfo> type;
  bool enabled = true;
  nlohmann::json fields = nlohmann::json::object();
};

// Field values a scene sets on a component inside a prefab instance: the object at
// `path` below the instance root ("" for the root) and its first component of `type`.
struct ComponentOverride {
  std::string path;
  std::shared_ptr<const ComponentTypeInfo> type;
  std::optional<bool> enabled;
  nlohmann::json fields = nlohmann::json::object();
};

// One object of a scene or prefab file, as read. For a plain object unset values mean
// the defaults; for a prefab instance they mean "as the prefab has it".
struct ObjectNode {
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vector3> position;
  std::optional<Vector3> rotation;  // Euler angles in degrees
  std::optional<Vector3> scale;
  std::vector<ComponentNode> components;  // on an instance: added to its root
  std::vector<ObjectNode> children;       // on an instance: added below its root

  std::shared_ptr<const Prefab> prefab;  // set for a prefab instance
  std::string prefabAddress;
  std::vector<ComponentOverride> overrides;

  bool IsPrefabInstance() const { return prefab != nullptr; }
};

}  // namespace engine
