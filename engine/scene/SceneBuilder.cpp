/*
 * Builds the objects of a scene or prefab in separate phases. BuildNode and BuildInstance create
 * objects and unawake components and queue their field values in pending_; ApplyFields then reads
 * those values, when every object a reference may name already exists. The caller runs Wake after
 * a successful build, which starts the components in creation order. On failure Finish discards
 * what was made and returns the message in error_.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"

namespace engine {

SceneBuilder::SceneBuilder(World& world, const ContentContext& content)
    : world_(world), content_(content) {}

Status SceneBuilder::BuildDocument(const SceneDocument& document, Scene& scene) {
  auto& scope = *scopes_.emplace_back(std::make_unique<ObjectScope>());
  bool ok = true;
  for (const auto& node : document.objects) {
    GameObject* go = BuildNode(node, scene, nullptr, scope, document.file, NodeName(node));
    if (!go) {
      ok = false;
      break;
    }
    roots_.emplace_back(go);
    scope.AddRoot(NodeName(node), *go);
  }
  // Fields are applied once all roots are built and registered, so a component in the first root
  // can refer to an object in the last one.
  return Finish(ok && ApplyFields());
}

Status SceneBuilder::BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent) {
  auto& scope = *scopes_.emplace_back(std::make_unique<ObjectScope>());
  // The prefab being built goes on the stack as well, so an instance of it inside itself is caught
  // at the first nesting.
  instancing_.push_back(&prefab);
  GameObject* go =
      BuildNode(prefab.Root(), scene, parent, scope, prefab.File(), NodeName(prefab.Root()));
  instancing_.pop_back();
  if (go) {
    roots_.emplace_back(go);
    scope.AddRoot(NodeName(prefab.Root()), *go);
  }
  return Finish(go && ApplyFields());
}

// Discard leaves error_ alone, so the message is still there to return. On success the components
// are not awake yet; that is left to Wake.
Status SceneBuilder::Finish(bool ok) {
  if (ok) return Done{};
  Discard();
  return Fail(error_);
}

// Returns null once error_ is set; objects made up to then stay in created_ for Discard. For a
// plain node, `active` wins over the node's own flag: true passed for a node marked inactive
// leaves it active, and with neither set it is active.
GameObject* SceneBuilder::BuildNode(const ObjectNode& node, Scene& scene, Transform* parent,
                                    ObjectScope& scope, const std::string& file,
                                    const std::string& path, std::optional<bool> active) {
  if (node.IsPrefabInstance()) return BuildInstance(node, scene, parent, scope, file, path);

  // Below a parent the object joins the parent's scene, whatever `scene` says.
  GameObject& go = world_.CreateGameObject(NodeName(node),
                                           parent ? &parent->GetGameObject().GetScene() : &scene);
  // Recorded before anything below can fail, so that Discard finds it.
  created_.emplace_back(go);
  Transform& t = go.GetTransform();
  if (parent) t.SetParent(parent, false);
  if (node.tag) go.SetTag(*node.tag);
  if (node.layer) go.SetLayer(*node.layer);
  if (node.position) t.SetLocalPosition(*node.position);
  if (node.rotation) t.SetLocalEulerAngles(*node.rotation);
  if (node.scale) t.SetLocalScale(*node.scale);
  // Objects are born active; only ever deactivate here, since activating would run
  // creation steps before the fields are set.
  if (!active.value_or(node.active.value_or(true))) go.SetActive(false);

  AddComponents(go, node.components, scope, file, path);
  for (const auto& child : node.children) {
    if (!BuildNode(child, scene, &t, scope, file, path + "/" + NodeName(child))) return nullptr;
  }
  return &go;
}

GameObject* SceneBuilder::BuildInstance(const ObjectNode& node, Scene& scene, Transform* parent,
                                        ObjectScope& scope, const std::string& file,
                                        const std::string& path) {
  const Prefab& prefab = *node.prefab;
  // Reading files rules out cycles; this keeps a hand-made document from recursing forever.
  if (std::find(instancing_.begin(), instancing_.end(), &prefab) != instancing_.end()) {
    error_ = file + ": object '" + path + "': prefab '" + node.prefabAddress + "' contains itself";
    return nullptr;
  }
  // The prefab's own references resolve among the prefab's objects, by its root's name.
  auto& prefabScope = *scopes_.emplace_back(std::make_unique<ObjectScope>());
  // The stack holds just the prefabs currently open. If A contains B and B contains A, the inner A
  // is found in [A, B] and refused, while two instances of B side by side pass because the first
  // is popped before the second starts.
  instancing_.push_back(&prefab);
  GameObject* built = BuildNode(prefab.Root(), scene, parent, prefabScope, prefab.File(),
                                NodeName(prefab.Root()), node.active);
  instancing_.pop_back();
  if (!built) return nullptr;
  // Registered under the prefab's root name, although the instance may rename the object just
  // below. The prefab's references use the written name and are resolved later, in ApplyFields.
  prefabScope.AddRoot(NodeName(prefab.Root()), *built);

  GameObject& go = *built;
  Transform& t = go.GetTransform();
  if (node.name) go.SetName(*node.name);
  if (node.tag) go.SetTag(*node.tag);
  if (node.layer) go.SetLayer(*node.layer);
  if (node.position) t.SetLocalPosition(*node.position);
  if (node.rotation) t.SetLocalEulerAngles(*node.rotation);
  if (node.scale) t.SetLocalScale(*node.scale);

  // Overrides are matched before the instance's own components and children are added. Otherwise
  // an added child sharing a name with a prefab child would make the path ambiguous.
  for (const auto& o : node.overrides) {
    // For messages only: path "Park/Train" with override path "Wagon" gives "Park/Train/Wagon".
    const std::string target = o.path.empty() ? path : path + "/" + o.path;
    auto object = ObjectScope::ResolveBelow(go, o.path, path);
    if (!object) {
      error_ = file + ": object '" + path + "': override of '" + o.type->Name() +
               "': " + object.ErrorMessage();
      return nullptr;
    }
    Component* component = nullptr;
    for (const auto& c : object.Value()->Components()) {
      if (o.type->IsInstance(*c)) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      error_ = file + ": object '" + target + "': the prefab has no component '" + o.type->Name() +
               "' here to override";
      return nullptr;
    }
    if (o.enabled) component->SetEnabled(*o.enabled);
    // Uses the scope and file of the document that wrote the override, not prefabScope, so
    // references in it name objects of that outer file. If the prefab sets speed to 1 and the
    // override to 5, the reader runs twice and 5 remains.
    pending_.push_back({Ref<Component>(component), o.type.get(), &o.fields, &scope, &file, target});
  }

  AddComponents(go, node.components, scope, file, path);
  for (const auto& child : node.children) {
    if (!BuildNode(child, scene, &t, scope, file, path + "/" + NodeName(child))) return nullptr;
  }
  return &go;
}

void SceneBuilder::AddComponents(GameObject& go, const std::vector<ComponentNode>& components,
                                 const ObjectScope& scope, const std::string& file,
                                 const std::string& path) {
  for (const auto& c : components) {
    Component& component = go.AddComponentUnawake(c.type->Create(), c.type->Callbacks());
    if (!c.enabled) component.SetEnabled(false);
    // The entry points into the node, scope and file name without owning them, so these must stay
    // alive and in place until ApplyFields is done. Scopes are held by unique_ptr, which keeps
    // their addresses fixed while scopes_ grows.
    pending_.push_back({Ref<Component>(component), c.type.get(), &c.fields, &scope, &file, path});
    wake_.emplace_back(component);
  }
}

bool SceneBuilder::ApplyFields() {
  // Discard does not clear error_, so a builder that has failed once refuses later builds too.
  if (!error_.empty()) return false;
  // Overrides come after the prefab's own values in pending_, so they win.
  for (const auto& p : pending_) {
    Component* component = p.component.Get();
    if (!component) continue;
    // One context per entry, because file and scope can differ between a prefab's values and an
    // instance's overrides.
    FieldContext ctx(world_, content_.components, content_.assets, *p.file, *p.scope);
    // Goes by the type's field order, not the file's. A field missing from the file is not read,
    // so the component keeps the value it has.
    for (const auto& field : p.type->Fields()) {
      auto value = p.fields->find(field.name);
      if (value == p.fields->end()) continue;
      ctx.SetLocation(&component->GetGameObject(), p.objectPath, p.type->Name(), field.name);
      // Either signal counts as failure: a reader may call Fail and still return true, or return
      // false without a message, which gives the plain "rejected" text.
      if (!field.read(*component, *value, ctx) || ctx.Failed()) {
        error_ = ctx.Failed() ? ctx.Error()
                              : *p.file + ": object '" + p.objectPath + "', component '" +
                                    p.type->Name() + "', field '" + field.name + "': rejected";
        return false;
      }
    }
  }
  return true;
}

void SceneBuilder::Wake() {
  // Waking runs component code that may destroy other components in the list, hence the references
  // and the check before each one. A parent's components come before its children's, as they were
  // added in that order.
  auto wake = std::move(wake_);
  wake_.clear();
  pending_.clear();
  for (auto& ref : wake) {
    if (Component* c = ref.Get(); c && !c->IsDead()) c->GetGameObject().WakeComponent(*c);
  }
}

void SceneBuilder::Discard() {
  // Destroying at once would disturb a frame step that is walking its list; inside one
  // the objects are hidden and go in this frame's destruction step instead.
  const FrameStage stage = world_.CurrentStage();
  const bool walking =
      world_.InFrame() &&
      (stage == FrameStage::Physics || stage == FrameStage::Update || stage == FrameStage::Late);
  // Newest first: children before their parents.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    GameObject* go = it->Get();
    // Skips objects already gone or already due for destruction, so none is destroyed twice.
    if (!go || go->IsDestroyRequested()) continue;
    if (walking) {
      go->SetActive(false);
      world_.Destroy(*go);
    } else {
      world_.DestroyImmediate(*go);
    }
  }
  // Roots() must not hand out discarded objects, and the pending entries point at data the caller
  // may soon release.
  roots_.clear();
  created_.clear();
  pending_.clear();
  wake_.clear();
}

}  // namespace engine
