#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/ObjectNode.h"

namespace engine {

class Scene;
class Transform;
class World;

// An object template read from a prefab file: one root object with its components and
// children. Loaded through the asset registry (type "prefab") and instantiated any
// number of times.
class Prefab : public Asset {
 public:
  Prefab(AssetEntry entry, ObjectNode root) : Asset(std::move(entry)), root_(std::move(root)) {}

  // Reads the file (its name in messages is the entry's path) and checks it with a trial
  // build, so a loaded prefab instantiates.
  static Result<std::shared_ptr<const Prefab>> Load(AssetEntry entry, std::string_view text,
                                                    const ContentContext& content);
  // The trial build alone.
  Status Check(const ContentContext& content) const;

  const ObjectNode& Root() const { return root_; }
  const std::string& RootName() const;
  const std::string& File() const { return Path(); }

  // A new instance below `parent` (keeping the prefab's local placement) or at the top of
  // `scene` (the active scene when null); its creation steps have run when this returns.
  GameObject& Instantiate(Transform& parent) const;
  GameObject& Instantiate(World& world, Scene* scene = nullptr) const;
  // The same, with the reason when the instance cannot be built (then nothing is made).
  // A prefab that loaded always builds unless a custom field reader changed its mind;
  // Instantiate logs that case and returns an empty object named like the root.
  Result<Ref<GameObject>> TryInstantiate(World& world, Scene* scene, Transform* parent) const;

 private:
  ObjectNode root_;
};

}  // namespace engine
