/*
 * Checks how a World handles object lifetime, lookup, activation and the transform hierarchy.
 * Tests build their own World, attach small components that record what was called on them, and
 * then compare those records or the state of a Ref. Destroy only requests removal, so the tests
 * call Step before they look for its effect, while DestroyImmediate and UnloadSceneImmediate act
 * within the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Carries a value by which a lookup result can be recognised and, once a journal is set, notes its
// object's name on destruction. With no journal it stays silent, so tests that only need a
// component to find can leave it out.
class Marker : public Component {
 public:
  int value = 0;
  std::vector<std::string>* journal = nullptr;
  void OnDestroy() override {
    if (journal) journal->push_back(GetGameObject().Name());
  }
};

class OtherMarker : public Component {};

// Follows the two stages of a deferred destroy: after Destroy the refs still resolve and the
// object reports the request, and after the next Step both refs read empty, the component's along
// with its object's.
TEST(ObjectTest, DestroyedObjectReferencesReadEmptyAfterTheFrame) {
  World world;
  auto& go = world.CreateGameObject("a");
  auto& m = go.AddComponent<Marker>();
  Ref<GameObject> objectRef(go);
  Ref<Marker> componentRef(m);
  world.Destroy(go);
  // Still there until the frame's destruction step.
  EXPECT_TRUE(objectRef);
  EXPECT_TRUE(componentRef);
  EXPECT_TRUE(objectRef->IsDestroyRequested());
  world.Step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.Get(), nullptr);
  EXPECT_EQ(world.Find("a"), nullptr);
}

TEST(ObjectTest, DestroyingAParentDestroysItsChildren) {
  // Declared before the world so that it outlives it: locals are destroyed in reverse order, and
  // components may still write here during teardown.
  std::vector<std::string> destroyed;
  World world;
  auto& parent = world.CreateGameObject("parent");
  auto& child = world.CreateGameObject("child");
  auto& grandchild = world.CreateGameObject("grandchild");
  child.GetTransform().SetParent(&parent.GetTransform());
  grandchild.GetTransform().SetParent(&child.GetTransform());
  for (GameObject* go : {&parent, &child, &grandchild})
    go->AddComponent<Marker>().journal = &destroyed;
  Ref<GameObject> gc(grandchild);
  world.Destroy(parent);
  world.Step();
  EXPECT_FALSE(gc);
  // The deepest object goes first, so a parent's OnDestroy runs after those of its descendants.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"grandchild", "child", "parent"}));
}

TEST(ObjectTest, DestroyingAComponentKeepsItsObject) {
  World world;
  auto& go = world.CreateGameObject("a");
  auto& m = go.AddComponent<Marker>();
  go.AddComponent<OtherMarker>();
  Ref<Marker> ref(m);
  // Only the component is destroyed, so the reference go stays valid and can be queried after the
  // Step.
  world.Destroy(m);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go.GetComponent<Marker>(), nullptr);
  EXPECT_NE(go.GetComponent<OtherMarker>(), nullptr);
}

TEST(ObjectTest, DestroyDuringOnDestroyIsHandledInTheSameStep) {
  World world;
  auto& a = world.CreateGameObject("a");
  auto& b = world.CreateGameObject("b");
  // Requests another destruction while the destruction step is already running. The single Step
  // below must therefore also take objects queued during the pass, or b would survive into the
  // next frame.
  struct Chain : Component {
    GameObject* next = nullptr;
    void OnDestroy() override {
      if (next) GetWorld().Destroy(*next);
    }
  };
  a.AddComponent<Chain>().next = &b;
  Ref<GameObject> rb(b);
  world.Destroy(a);
  world.Step();
  EXPECT_FALSE(rb);
}

TEST(ObjectTest, FindByNameTagAndTypeSkipsInactiveObjects) {
  World world;
  auto& a = world.CreateGameObject("Player");
  a.SetTag("MainCamera");
  auto& b = world.CreateGameObject("Hidden");
  b.AddComponent<Marker>().value = 7;
  EXPECT_EQ(world.Find("Player"), &a);
  EXPECT_EQ(world.FindWithTag("MainCamera"), &a);
  EXPECT_EQ(world.FindObjectOfType<Marker>()->value, 7);
  // Deactivating b hides it from searches by name and by type without destroying it.
  b.SetActive(false);
  EXPECT_EQ(world.Find("Hidden"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
  // Passing true includes inactive objects, so the same component is found again.
  EXPECT_NE(world.FindObjectOfType<Marker>(true), nullptr);
}

TEST(ObjectTest, ComponentQueriesInChildrenAndParents) {
  World world;
  auto& root = world.CreateGameObject("root");
  auto& a = world.CreateGameObject("a");
  auto& b = world.CreateGameObject("b");
  a.GetTransform().SetParent(&root.GetTransform());
  b.GetTransform().SetParent(&a.GetTransform());
  b.AddComponent<Marker>().value = 2;
  root.AddComponent<OtherMarker>();
  EXPECT_EQ(root.GetComponentInChildren<Marker>()->value, 2);
  EXPECT_NE(b.GetComponentInParent<OtherMarker>(), nullptr);
  // The path is relative to the transform it is called on, one object name per segment: root, then
  // a, then b. A segment with no match gives null.
  EXPECT_EQ(root.GetTransform().Find("a/b"), &b.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("a/x"), nullptr);
  // Only a is switched off, yet the Marker on b below it disappears from the default query,
  // because activity depends on the ancestors too.
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 1u);
  // The component already on root is handed back; a new one is created only when there is none.
  EXPECT_EQ(&root.GetOrAddComponent<OtherMarker>(), root.GetComponent<OtherMarker>());
}

// Shown again, a parent's OnEnable already sees its children active.
class ChildProbe : public Component {
 public:
  // Stays -1 until OnEnable runs; 0 means it ran but found no active Marker, and other values are
  // copied from the Marker found.
  int foundOnEnable = -1;
  void OnEnable() override {
    const Marker* child = GetGameObject().GetComponentInChildren<Marker>();
    foundOnEnable = child ? child->value : 0;
  }
};

TEST(ObjectTest, ActivationMarksTheSubtreeBeforeRunningEnables) {
  World world;
  auto& root = world.CreateGameObject("root");
  auto& child = world.CreateGameObject("child");
  child.GetTransform().SetParent(&root.GetTransform());
  child.AddComponent<Marker>().value = 3;
  auto& probe = root.AddComponent<ChildProbe>();
  root.SetActive(false);
  // Adding the probe to an active object already ran OnEnable and stored 3. The reset makes sure
  // that the value checked below comes from the reactivation.
  probe.foundOnEnable = -1;
  root.SetActive(true);
  EXPECT_EQ(probe.foundOnEnable, 3);
}

// An enable that hides a child again leaves it hidden and told so only once.
class HideChildOnEnable : public Component {
 public:
  GameObject* child = nullptr;
  void OnEnable() override { child->SetActive(false); }
};

class EnableCounter : public Component {
 public:
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

TEST(ObjectTest, AnEnableMayDeactivateAChildOfTheSameActivation) {
  World world;
  auto& root = world.CreateGameObject("root");
  // The root must be inactive before the components are added. On an active root, AddComponent
  // would run HideChildOnEnable's OnEnable at once, before its child pointer is set, and would
  // dereference null.
  root.SetActive(false);
  auto& child = world.CreateGameObject("child");
  child.GetTransform().SetParent(&root.GetTransform());
  auto& counter = child.AddComponent<EnableCounter>();
  root.AddComponent<HideChildOnEnable>().child = &child;
  root.SetActive(true);
  EXPECT_FALSE(child.ActiveInHierarchy());
  // The root's OnEnable hid the child before the child's own turn came, so the pending enable is
  // dropped.
  EXPECT_EQ(counter.enables, 0);
  child.SetActive(true);
  EXPECT_EQ(counter.enables, 1);
  // No disable is reported for the hiding either, since the counter had not been enabled at that
  // time: the two calls come in pairs.
  EXPECT_EQ(counter.disables, 0);
}

TEST(ObjectTest, SetParentKeepsWorldPlacementByDefault) {
  World world;
  auto& parent = world.CreateGameObject("p");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& child = world.CreateGameObject("c");
  child.GetTransform().SetPosition({10, 0, 4});
  child.GetTransform().SetParent(&parent.GetTransform());
  const Vector3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.z, 4, 1e-5);
  // Forward of the parent is world +x; the child sits 4 units along world +z = parent's -x
  // side at scale 2: local x = -2.
  const Vector3 local = child.GetTransform().LocalPosition();
  EXPECT_NEAR(local.x, -2, 1e-5);
  EXPECT_NEAR(local.z, 0, 1e-5);
  // The child keeps its world scale of 1, which under a parent at scale 2 takes a local scale of
  // 0.5.
  EXPECT_NEAR(child.GetTransform().LocalScale().x, 0.5f, 1e-6);

  auto& other = world.CreateGameObject("o");
  // With false the local values are kept and the world placement changes: a local position of zero
  // now lands on the parent's origin, at x = 10.
  other.GetTransform().SetParent(&parent.GetTransform(), false);
  EXPECT_NEAR(other.GetTransform().Position().x, 10, 1e-5);
}

TEST(ObjectTest, SetParentRefusesCycles) {
  World world;
  auto& a = world.CreateGameObject("a");
  auto& b = world.CreateGameObject("b");
  b.GetTransform().SetParent(&a.GetTransform());
  // a is already the parent of b, so this would close a loop. The call leaves both links as they
  // were, which keeps walks up the parents finite.
  a.GetTransform().SetParent(&b.GetTransform());
  EXPECT_EQ(a.GetTransform().Parent(), nullptr);
  EXPECT_EQ(b.GetTransform().Parent(), &a.GetTransform());
}

TEST(ObjectTest, SiblingOrder) {
  World world;
  auto& p = world.CreateGameObject("p");
  auto& a = world.CreateGameObject("a");
  auto& b = world.CreateGameObject("b");
  a.GetTransform().SetParent(&p.GetTransform());
  b.GetTransform().SetParent(&p.GetTransform());
  EXPECT_EQ(&p.GetTransform().GetChild(0), &a.GetTransform());
  // Moves b from index 1 to 0, which pushes a from 0 to 1.
  b.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(&p.GetTransform().GetChild(0), &b.GetTransform());
  EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 1);
}

TEST(ObjectTest, PersistentObjectsSurviveUnloadingTheirScene) {
  World world;
  Scene& level = world.CreateScene("Level");
  auto& keep = world.CreateGameObject("keep", &level);
  auto& child = world.CreateGameObject("child", &level);
  child.GetTransform().SetParent(&keep.GetTransform());
  auto& gone = world.CreateGameObject("gone", &level);
  world.DontDestroyOnLoad(child);  // moves the whole hierarchy from its root
  Ref<GameObject> goneRef(gone);
  // Takes effect within the call, so no Step is needed before checking. Only gone still belongs to
  // the level by now.
  world.UnloadSceneImmediate(level);
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(world.Find("keep"), &keep);
  EXPECT_EQ(&keep.GetScene(), &world.PersistentScene());
  EXPECT_EQ(&child.GetScene(), &world.PersistentScene());
}

TEST(ObjectTest, DestroyingATransformIsRefused) {
  World world;
  // Captures the log, because the refusal is reported there and not through a return value. The
  // object must also survive the Step unchanged.
  ScopedLogCapture log;
  auto& go = world.CreateGameObject("a");
  world.Destroy(go.GetTransform());
  world.Step();
  EXPECT_TRUE(log.Contains("Transform"));
  EXPECT_EQ(world.Find("a"), &go);
}

TEST(ObjectTest, DestroyImmediateDuringUpdateIsSafe) {
  int victimUpdates = 0;  // outside the victim, so counting never reads its memory
  World world;
  struct Killer : Component {
    Ref<GameObject> target;
    void Update() override {
      // The ref reads empty once the victim is dead, so the Killer's second Update does nothing
      // instead of destroying it twice.
      if (target) GetWorld().DestroyImmediate(*target);
    }
  };
  struct Victim : Component {
    int* updates = nullptr;
    void Update() override { ++*updates; }
  };
  // The killer is created first, so it updates first and the victim's entry is walked after
  // the victim died.
  auto& killer = world.CreateGameObject("killer").AddComponent<Killer>();
  auto& victim = world.CreateGameObject("victim");
  // The pointer is set before the first Step, so Update never sees it null.
  victim.AddComponent<Victim>().updates = &victimUpdates;
  killer.target = Ref<GameObject>(victim);
  Ref<GameObject> ref(victim);
  world.Step();
  EXPECT_FALSE(ref);
  // The victim was due in this same frame, yet its Update must be skipped because it died earlier
  // in the walk.
  EXPECT_EQ(victimUpdates, 0);
  world.Step();
  EXPECT_EQ(victimUpdates, 0);
}

}  // namespace
}  // namespace engine
