/*
 * Turns prefab text into a checked template and the template into live objects. Load parses the
 * text and then runs Check, a trial build in a temporary world. TryInstantiate builds in the real
 * world and wakes the result, and both Instantiate overloads wrap it so that callers get an object
 * even when the build fails.
 */
#include "engine/scene/Prefab.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFile.h"

namespace engine {

Result<std::shared_ptr<const Prefab>> Prefab::Load(AssetEntry entry, std::string_view text,
                                                   const ContentContext& content) {
  auto root = SceneFile::ParsePrefab(text, entry.path, content);
  if (!root) return Fail(root.ErrorMessage());
  // entry is moved from here, so parsing, which needs entry.path, has to come first.
  auto prefab = std::make_shared<const Prefab>(std::move(entry), std::move(root.Value()));
  if (Status ok = prefab->Check(content); !ok) return Fail(ok.ErrorMessage());
  return prefab;
}

Status Prefab::Check(const ContentContext& content) const {
  World scratch;
  SceneBuilder builder(scratch, content);
  // Wake is not called, so the trial covers object creation and field reading but not the waking
  // of components.
  return builder.BuildPrefab(*this, scratch.ActiveScene(), nullptr);
}

const std::string& Prefab::RootName() const { return NodeName(root_); }

Result<Ref<GameObject>> Prefab::TryInstantiate(World& world, Scene* scene,
                                               Transform* parent) const {
  // A parent decides the scene even if `scene` is given too; the active scene is used when both
  // are null.
  Scene& target = parent  ? parent->GetGameObject().GetScene()
                  : scene ? *scene
                          : world.ActiveScene();
  SceneBuilder builder(world, ContentContext::Of(world));
  if (Status ok = builder.BuildPrefab(*this, target, parent); !ok) return Fail(ok.ErrorMessage());
  Ref<GameObject> root = builder.Roots().front();
  builder.Wake();
  return root;
}

GameObject& Prefab::Instantiate(Transform& parent) const {
  auto made = TryInstantiate(parent.GetWorld(), nullptr, &parent);
  // A successful result can still hold an empty reference, since waking runs component code that
  // may destroy the root. That case gets the empty object below without a log line.
  if (made && made.Value()) return *made.Value();
  if (!made) Log::Error(made.ErrorMessage());
  GameObject& standIn =
      parent.GetWorld().CreateGameObject(RootName(), &parent.GetGameObject().GetScene());
  standIn.GetTransform().SetParent(&parent, false);
  return standIn;
}

GameObject& Prefab::Instantiate(World& world, Scene* scene) const {
  auto made = TryInstantiate(world, scene, nullptr);
  if (made && made.Value()) return *made.Value();
  if (!made) Log::Error(made.ErrorMessage());
  return world.CreateGameObject(RootName(), scene);
}

}  // namespace engine
