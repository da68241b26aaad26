#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneDocument.h"

namespace engine {

class Scene;
class World;

// Reading scene and prefab files (docs/content-format.md). Both hold objects in one
// format; a scene file has {"objects": [...]}, a prefab file {"root": {...}}. Component
// types come from the world's ComponentRegistry, prefabs and assets from its
// AssetRegistry. Every failure is one message naming the file, the object path and,
// where there is one, the component and field.
class SceneFile {
 public:
  // JSON text; a syntax error names the line and column.
  static Result<nlohmann::json> ParseJson(std::string_view text, const std::string& file);

  // The structure of a scene file: keys, component types, field names, prefabs.
  static Result<SceneDocument> Parse(std::string_view text, const std::string& file,
                                     const ContentContext& content);
  // The root object of a prefab file.
  static Result<ObjectNode> ParsePrefab(std::string_view text, const std::string& file,
                                        const ContentContext& content);

  // Sets every field on a trial build of the document's objects in a scratch world,
  // which is torn down at once (no creation step runs): field values, references and
  // custom fields are checked, so a checked document builds.
  static Status Check(const SceneDocument& document, const ContentContext& content);
  // Parse, then Check.
  static Result<SceneDocument> Load(std::string_view text, const std::string& file,
                                    const ContentContext& content);

  // Creates the document's objects in `scene`, sets their fields, then runs their
  // creation steps in file order. Returns the root objects; on failure creates nothing.
  static Result<std::vector<Ref<GameObject>>> Instantiate(const SceneDocument& document,
                                                          World& world, Scene& scene,
                                                          const ContentContext& content);
};

// The name an object gets: its own, or its prefab root's for an unnamed instance.
const std::string& NodeName(const ObjectNode& node);

}  // namespace engine
