#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/ObjectScope.h"
#include "engine/scene/SceneDocument.h"

namespace engine {

class Prefab;
class Scene;
class Transform;
class World;

// Turns read objects into live ones, in two steps so that every field is set before
// any creation step runs: Build creates all objects and their components without
// waking them, then sets the fields (references resolve once every object exists);
// Wake then runs the creation steps in file order. A failed Build destroys what it made.
class SceneBuilder {
 public:
  SceneBuilder(World& world, const ContentContext& content);

  Status BuildDocument(const SceneDocument& document, Scene& scene);
  // `parent` may be null (a root of `scene`); with a parent the object goes to its scene.
  Status BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent);
  void Wake();
  // Destroys everything built (nothing has woken, so no lifecycle step runs).
  void Discard();

  const std::vector<Ref<GameObject>>& Roots() const { return roots_; }

 private:
  struct PendingFields {
    Ref<Component> component;
    const ComponentTypeInfo* type;
    const nlohmann::json* fields;
    const ObjectScope* scope;
    const std::string* file;
    std::string objectPath;
  };

  // `active` overrides the node's own flag (an instance's setting for its prefab root).
  GameObject* BuildNode(const ObjectNode& node, Scene& scene, Transform* parent, ObjectScope& scope,
                        const std::string& file, const std::string& path,
                        std::optional<bool> active = std::nullopt);
  GameObject* BuildInstance(const ObjectNode& node, Scene& scene, Transform* parent,
                            ObjectScope& scope, const std::string& file, const std::string& path);
  void AddComponents(GameObject& go, const std::vector<ComponentNode>& components,
                     const ObjectScope& scope, const std::string& file, const std::string& path);
  bool ApplyFields();
  Status Finish(bool ok);

  World& world_;
  ContentContext content_;
  std::vector<std::unique_ptr<ObjectScope>> scopes_;
  std::vector<PendingFields> pending_;
  std::vector<Ref<Component>> wake_;
  std::vector<Ref<GameObject>> roots_;
  std::vector<Ref<GameObject>> created_;   // every object made, for Discard
  std::vector<const Prefab*> instancing_;  // prefabs being built, outermost first
  std::string error_;
};

}  // namespace engine
