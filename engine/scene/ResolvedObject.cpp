/*
 * Works out as plain data what a scene's objects will contain, without a world. ResolveObject
 * expands a prefab instance by resolving the prefab's root first, then lays the overrides on top,
 * and finally adds the instance's own name, components and children. Nested instances are handled
 * by the same recursion.
 */
#include "engine/scene/ResolvedObject.h"

#include <sstream>

#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

// The object at `path` ("A/B", "" for `root` itself) below `root`, by child names.
ResolvedObject* Below(ResolvedObject& root, const std::string& path) {
  ResolvedObject* at = &root;
  std::stringstream names(path);
  std::string name;
  // "A/B" yields "A" then "B"; an empty path yields no names, so the root itself is returned. A
  // missing name makes `at` null and ends the loop.
  while (at && std::getline(names, name, '/')) {
    ResolvedObject* next = nullptr;
    for (auto& child : at->children) {
      if (child.name == name) {
        next = &child;
        break;
      }
    }
    at = next;
  }
  return at;
}

void Add(const std::vector<ComponentNode>& components, ResolvedObject& to) {
  for (const auto& c : components) to.components.push_back({c.type->Name(), c.fields});
}

}  // namespace

const ResolvedComponent* ResolvedObject::Find(const std::string& type) const {
  for (const auto& c : components) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

ResolvedObject ResolveObject(const ObjectNode& node) {
  ResolvedObject out;
  if (node.IsPrefabInstance()) {
    // This is a fresh copy, so overrides written into it leave the shared prefab unchanged.
    out = ResolveObject(node.prefab->Root());
    // As the builder does: the first component of the type gets the override's fields.
    for (const auto& o : node.overrides) {
      ResolvedObject* target = Below(out, o.path);
      // An override whose path finds nothing is skipped here, while SceneBuilder reports it as an
      // error.
      if (!target) continue;
      for (auto& c : target->components) {
        if (c.type != o.type->Name()) continue;
        // Merges key by key: {speed: 1, loop: true} overridden by {speed: 5} becomes {speed: 5,
        // loop: true}.
        for (const auto& [key, value] : o.fields.items()) c.fields[key] = value;
        break;
      }
    }
  }
  out.name = NodeName(node);
  Add(node.components, out);
  for (const auto& child : node.children) out.children.push_back(ResolveObject(child));
  return out;
}

std::vector<ResolvedObject> ResolveObjects(const SceneDocument& document) {
  std::vector<ResolvedObject> roots;
  for (const auto& node : document.objects) roots.push_back(ResolveObject(node));
  return roots;
}

}  // namespace engine
