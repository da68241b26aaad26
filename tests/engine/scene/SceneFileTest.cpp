/*
 * Checks the reading of scene and prefab JSON into a SceneDocument and the building of game
 * objects from it. Tests go through Build, which loads the text and, if that succeeds,
 * instantiates it into the fixture's world; a failed load returns its message and never reaches
 * Instantiate. TestProbe components record what they saw in their creation step and write to a
 * shared Journal, which is how the tests prove that fields, references and overrides are in place
 * before that step. Error tests look for fragments of the one message and compare the object count
 * before and after, since a failure must leave nothing behind. Prefabs come from an in-memory
 * content source and have to be added before the text that names them is read.
 */
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/scene/TestComponents.h"

namespace engine {
namespace {

using test::Journal;
using test::TestGrid;
using test::TestMarker;
using test::TestProbe;

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Journal is shared between tests, so entries left by an earlier one would break the
    // checks on its exact contents.
    Journal().clear();
    world.Service<ContentLocator>().SetSource(files);
    test::RegisterTestComponents(world.Service<ComponentRegistry>());
  }

  // Puts the text into the memory source and registers the address that scene files use to name
  // it. The type string matters: a field or prefab reference that expects another kind of asset is
  // refused.
  void AddAsset(const std::string& address, const std::string& type, const std::string& path,
                const std::string& text) {
    files->Add(path, text);
    ASSERT_TRUE(
        world.Service<AssetRegistry>().AddEntry(AssetEntry{address, type, path, {}, {}}).Ok());
  }

  // Stops after loading, for tests that look at the document's own error or need something to
  // happen between loading and building.
  Result<SceneDocument> Read(const std::string& text) {
    return SceneFile::Load(text, "test.scene.json", ContentContext::Of(world));
  }

  // Reads and builds; the roots, or the one error.
  Result<std::vector<Ref<GameObject>>> Build(const std::string& text) {
    auto document = Read(text);
    if (!document) return Fail(document.ErrorMessage());
    return SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                  ContentContext::Of(world));
  }

  GameObject& Only(const std::string& text) {
    auto roots = Build(text);
    EXPECT_TRUE(roots.Ok()) << (roots.Ok() ? "" : roots.ErrorMessage());
    static GameObject* none = nullptr;
    if (!roots.Ok() || roots->empty()) return *none;
    return *roots->front();
  }

  // Passing true includes inactive objects, so half-built ones that were merely hidden would still
  // be counted. The callback uses the comma operator to count and then return true, which keeps
  // the walk going.
  size_t ObjectCount() {
    size_t n = 0;
    world.ForEachObject(true, [&](GameObject&) { return ++n, true; });
    return n;
  }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
};

TEST_F(SceneFileTest, BuildsObjectsWithTheirTransformTagLayerAndChildren) {
  auto roots = Build(R"({"objects": [
    {"name": "Root", "tag": "Player", "layer": 8,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "children": [{"name": "Child", "transform": {"position": [0, 0, 1]}}]},
    {"name": "Hidden", "active": false}
  ]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  ASSERT_EQ(roots->size(), 2u);
  GameObject& root = *(*roots)[0];
  EXPECT_EQ(root.Name(), "Root");
  EXPECT_EQ(root.Tag(), "Player");
  EXPECT_EQ(root.Layer(), 8);
  EXPECT_EQ(root.GetTransform().LocalPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(root.GetTransform().LocalScale(), Vector3(2, 2, 2));
  // Worked through: the offset (0, 0, 1) scaled by 2 is (0, 0, 2), the 90 degree turn about y
  // makes it (2, 0, 0), and adding the parent's (1, 2, 3) gives (3, 2, 3).
  Transform* child = root.GetTransform().Find("Child");
  ASSERT_NE(child, nullptr);
  // The child's local offset is turned by the parent's quarter turn and scaled.
  EXPECT_EQ(child->Position(), Vector3(3, 2, 3));
  EXPECT_FALSE((*roots)[1]->ActiveSelf());
  EXPECT_EQ(root.Tag(), "Player");
  // An object whose entry has no tag gets this default instead of an empty string.
  EXPECT_EQ((*roots)[1]->Tag(), "Untagged");
}

TEST_F(SceneFileTest, FieldsAndReferencesAreSetBeforeTheCreationStep) {
  // The reference points at an object later in the file.
  GameObject& root = Only(R"({"objects": [
    {"name": "A", "components": [{"type": "TestProbe", "fields":
      {"label": "a", "speed": 2.5, "target": {"ref": "B"}, "peer": {"ref": "B/C"}}}]},
    {"name": "B", "children": [{"name": "C", "components": [{"type": "TestProbe"}]}]}
  ]})");
  auto* probe = root.GetComponent<TestProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->awoke);
  // The AtAwake members hold what the probe saw during its creation step. Comparing the final
  // fields alone would not show whether they were set in time.
  EXPECT_FLOAT_EQ(probe->speedAtAwake, 2.5f);
  EXPECT_EQ(probe->labelAtAwake, "a");
  EXPECT_TRUE(probe->targetAtAwake);
  EXPECT_TRUE(probe->peerAtAwake);
  EXPECT_EQ(probe->target->Name(), "B");
  // The path "B/C" names an object, while peer is a component reference, so the loader has to pick
  // the TestProbe on C.
  EXPECT_EQ(&probe->peer->GetGameObject(), &world.Find("C")->GetTransform().GetGameObject());
}

TEST_F(SceneFileTest, CreationStepsRunInFileOrderAfterEveryObjectExists) {
  Journal().clear();
  auto roots = Build(R"({"objects": [
    {"name": "A", "components": [{"type": "TestProbe", "fields": {"label": "a1"}},
                                 {"type": "TestProbe", "fields": {"label": "a2"}}],
     "children": [{"name": "A1", "components": [{"type": "TestProbe", "fields": {"label": "a-child"}}]}]},
    {"name": "B", "components": [{"type": "TestProbe", "fields": {"label": "b"}}]}
  ]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  // The order is depth first: an object's own components, then its children, then the next root.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"awake:a1", "awake:a2", "awake:a-child", "awake:b"}));
}

TEST_F(SceneFileTest, InactiveObjectsAndDisabledComponentsWaitForTheirTurn) {
  auto roots = Build(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "TestProbe", "fields": {"label": "off", "speed": 3}}]},
    {"name": "On", "components": [{"type": "TestProbe", "enabled": false, "fields": {"label": "disabled"}}]}
  ]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  auto* off = (*roots)[0]->GetComponent<TestProbe>();
  auto* disabled = (*roots)[1]->GetComponent<TestProbe>();
  // The object is inactive, so its creation step is still due; the fields read from the file have
  // to survive until SetActive runs it.
  EXPECT_FALSE(off->awoke);
  EXPECT_FALSE(disabled->IsEnabled());
  EXPECT_TRUE(disabled->awoke);  // a disabled component still has its creation step
  (*roots)[0]->SetActive(true);
  EXPECT_TRUE(off->awoke);
  EXPECT_FLOAT_EQ(off->speedAtAwake, 3.0f);
}

TEST_F(SceneFileTest, ReadsEveryKindOfValue) {
  // The greeting field below gives this address, not the path, and the loader turns it into the
  // loaded text asset.
  AddAsset("Greeting", "text", "Text/greeting.txt", "hello");
  GameObject& root = Only(R"({"objects": [
    {"name": "Root", "components": [{"type": "TestProbe", "fields": {
      "label": "all", "speed": -1.25, "count": 42, "flag": true,
      "offset": [1, 2], "position": [1, 2, 3], "cell2": [4, -5], "cell": [6, 7, -8],
      "color": "#FF800040", "direction": "Right", "directions": ["Up", "Left"],
      "numbers": [1, 2, 3], "points": [[0, 0, 0], [1, 1, 1]],
      "targets": [{"ref": "Root/X"}, null, {"ref": "Root"}],
      "greeting": "Greeting", "secret": 7}}],
     "children": [{"name": "X"}]}
  ]})");
  auto* p = root.GetComponent<TestProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "all");
  EXPECT_FLOAT_EQ(p->speed, -1.25f);
  EXPECT_EQ(p->count, 42);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->offset, (Vector2{1, 2}));
  EXPECT_EQ(p->position, Vector3(1, 2, 3));
  EXPECT_EQ(p->cell2, (Vector2Int{4, -5}));
  EXPECT_EQ(p->cell, (Vector3Int{6, 7, -8}));
  // The colour digits are read as red, green, blue, alpha: FF is 255, 80 is 128, 00 is 0 and 40 is
  // 64.
  EXPECT_EQ(p->color.ToRgba8().r, 255);
  EXPECT_EQ(p->color.ToRgba8().g, 128);
  EXPECT_EQ(p->color.ToRgba8().b, 0);
  EXPECT_EQ(p->color.ToRgba8().a, 64);
  EXPECT_EQ(p->direction, test::Direction::Right);
  EXPECT_EQ(p->directions,
            (std::vector<test::Direction>{test::Direction::Up, test::Direction::Left}));
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[1], Vector3(1, 1, 1));
  ASSERT_EQ(p->targets.size(), 3u);
  EXPECT_EQ(p->targets[0]->Name(), "X");
  // A JSON null inside a list makes an empty reference and keeps its place, so the list still has
  // three entries and the next one stays at index 2.
  EXPECT_FALSE(p->targets[1]);
  EXPECT_EQ(p->targets[2].Get(), &root);
  ASSERT_NE(p->greeting, nullptr);
  EXPECT_EQ(p->greeting->Text(), "hello");
  // This field is read back through an accessor, unlike the others, which are compared directly.
  EXPECT_EQ(p->Secret(), 7);
}

TEST_F(SceneFileTest, AComponentReferenceCanNameTheComponentType) {
  GameObject& root = Only(R"({"objects": [
    {"name": "Root", "components": [{"type": "TestProbe", "fields": {"peer": {"ref": "Other", "component": "TestProbe"}}}]},
    {"name": "Other", "components": [{"type": "TestMarker"}, {"type": "TestProbe", "fields": {"label": "other"}}]}
  ]})");
  // Other carries a TestMarker ahead of its TestProbe, so the reference must select by the named
  // type and not take the first component.
  EXPECT_EQ(root.GetComponent<TestProbe>()->peer->label, "other");
}

TEST_F(SceneFileTest, ACustomFieldReadsItsOwnFormat) {
  GameObject& root = Only(R"({"objects": [
    {"name": "Map", "components": [{"type": "TestGrid", "fields": {"grid": "ab\ncd"}}]}
  ]})");
  // The field is given as one string, and its custom reader splits it at the line break into rows.
  EXPECT_EQ(root.GetComponent<TestGrid>()->rows, (std::vector<std::string>{"ab", "cd"}));
}

TEST_F(SceneFileTest, EngineComponentsArePlacedByName) {
  GameObject& root = Only(R"({"objects": [
    {"name": "Box", "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 3], "isTrigger": true}}]}
  ]})");
  auto* box = root.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, Vector3(1, 2, 3));
  EXPECT_TRUE(box->isTrigger);
}

// --- bad files: one message naming the file, the object and the field ----------------

struct BadFile {
  // Also becomes the test's name once other characters are replaced by underscores, so two entries
  // must still differ after that.
  const char* what;
  const char* text;
  // Each fragment must occur somewhere in the message; their order and the text between them are
  // not checked.
  std::vector<const char*> fragments;
};

// Lets GoogleTest show the case's label in its output instead of a dump of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

// Takes the world and helpers from the plain fixture and adds the parameter through
// WithParamInterface, since TestWithParam would bring in a second Test base.
class SceneFileErrorTest : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileErrorTest, FailsWithOneMessageAndBuildsNothing) {
  const BadFile& bad = GetParam();
  // Taken before the build, because the world need not be empty; what counts is that the number is
  // unchanged afterwards.
  const size_t before = ObjectCount();
  auto roots = Build(bad.text);
  // Has to stop the test here: the message read next exists only for a failed result.
  ASSERT_FALSE(roots.Ok()) << bad.what;
  const std::string& message = roots.ErrorMessage();
  // A caller prints the message as one log line, so text quoted from a file must not bring a line
  // break along.
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  for (const char* fragment : bad.fragments) {
    EXPECT_NE(message.find(fragment), std::string::npos)
        << bad.what << ": '" << fragment << "' not in: " << message;
  }
  EXPECT_EQ(ObjectCount(), before) << bad.what;
  // An empty journal shows that no TestProbe ran its creation step, which the object count alone
  // could not tell.
  EXPECT_TRUE(Journal().empty()) << bad.what;
}

// The expected fragments fix how places are named. Objects are given by their path from the root,
// as in 'Root/Child'; one without a name appears by its zero-based position, as in 'Root/#0'; list
// entries are zero-based too, as in 'directions[1]' for the second. Some rows probe a limit:
// 3000000000 is beyond 2147483647, the largest 32-bit int, and 2.5 is refused inside an integer
// vector. Others expect help in the message, such as the list of valid enumerators or the field
// name "speed" for the misspelt "sped".
INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneFileErrorTest,
    ::testing::Values(
        BadFile{"malformed JSON",
                "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                {"test.scene.json:2:", "malformed JSON"}},
        BadFile{"not a scene",
                R"({"root": {"name": "A"}})",
                {"test.scene.json", "unknown top-level key 'root'"}},
        BadFile{
            "unknown component type",
            R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Trian"}]}]}]})",
            {"test.scene.json", "object 'Root/Child'", "unknown component type 'Trian'"}},
        BadFile{
            "unknown field",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"sped": 1}}]}]})",
            {"test.scene.json", "object 'Root'", "component 'TestProbe'", "unknown field 'sped'",
             "speed"}},
        BadFile{
            "wrong type",
            R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "TestProbe", "fields": {"speed": "fast"}}]}]}]})",
            {"test.scene.json", "object 'Root/Child'", "component 'TestProbe'", "field 'speed'",
             "expected a number", "\"fast\""}},
        BadFile{
            "integer out of range",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"count": 3000000000}}]}]})",
            {"field 'count'", "out of range"}},
        BadFile{
            "fractional integer",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"cell": [1, 2.5, 3]}}]}]})",
            {"field 'cell'", "element 1"}},
        BadFile{
            "short vector",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"position": [1, 2]}}]}]})",
            {"field 'position'", "Vector3"}},
        BadFile{
            "unknown enumerator",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"directions": ["Left", "Down"]}}]}]})",
            {"field 'directions[1]'", "Left, Right, Up", "\"Down\""}},
        BadFile{
            "bad colour",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"color": "#12345G"}}]}]})",
            {"field 'color'", "#RRGGBB"}},
        BadFile{
            "dangling reference",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"target": {"ref": "Root/Missing"}}}]}]})",
            {"test.scene.json", "object 'Root'", "field 'target'", "Root/Missing",
             "no child 'Missing'"}},
        BadFile{
            "dangling reference in a list",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"targets": [{"ref": "Root"}, {"ref": "Nowhere"}]}}]}]})",
            {"field 'targets[1]'", "Nowhere"}},
        BadFile{
            "ambiguous reference",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"target": {"ref": "Twin"}}}]},
                                {"name": "Twin"}, {"name": "Twin"}]})",
            {"field 'target'", "ambiguous", "Twin"}},
        BadFile{
            "reference to a missing component",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"peer": {"ref": "Other"}}}]},
                                {"name": "Other"}]})",
            {"field 'peer'", "'Other' has no TestProbe"}},
        BadFile{
            "reference to a component of another type",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"peer": {"ref": "Other", "component": "TestMarker"}}}]},
                                {"name": "Other", "components": [{"type": "TestMarker"}]}]})",
            {"field 'peer'", "is not a TestProbe"}},
        BadFile{
            "unknown prefab",
            R"({"objects": [{"name": "Root", "children": [{"prefab": "CarBlue", "name": "Car"}]}]})",
            {"test.scene.json", "object 'Root/Car'", "unknown prefab 'CarBlue'"}},
        BadFile{"unknown object key",
                R"({"objects": [{"name": "Root", "compnents": []}]})",
                {"object 'Root'", "unknown key 'compnents'"}},
        BadFile{"object without a name",
                R"({"objects": [{"name": "Root", "children": [{"tag": "X"}]}]})",
                {"object 'Root/#0'", "needs a \"name\""}},
        BadFile{"bad layer",
                R"({"objects": [{"name": "Root", "layer": 40}]})",
                {"object 'Root'", "layer"}},
        BadFile{"transform placed as a component",
                R"({"objects": [{"name": "Root", "components": [{"type": "Transform"}]}]})",
                {"\"transform\""}},
        BadFile{
            "custom field error",
            R"({"objects": [{"name": "Map", "components": [{"type": "TestGrid", "fields": {"grid": "ab\nc"}}]}]})",
            {"object 'Map'", "component 'TestGrid'", "field 'grid'", "row 2 has 1 cells"}},
        BadFile{
            "unknown asset",
            R"({"objects": [{"name": "Root", "components": [{"type": "TestProbe", "fields": {"greeting": "Nope"}}]}]})",
            {"field 'greeting'", "unknown asset 'Nope'"}}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
      // GoogleTest accepts only letters, digits and underscores in names, so "malformed JSON"
      // becomes "malformed_JSON".
      std::string name = info.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum has undefined behaviour for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(SceneFileTest, MalformedJsonNamesLineAndColumn) {
  auto document = Read("{\n  \"objects\": [\n    {\"name\": \"A\" \"tag\": \"B\"}\n  ]\n}");
  ASSERT_FALSE(document.Ok());
  // Both numbers count from 1. On the third line, four spaces and the text up to "A" with the
  // space after it fill 17 columns, so the unexpected "tag" starts at column 18, where a comma or
  // brace was due.
  EXPECT_NE(document.ErrorMessage().find("test.scene.json:3:18: malformed JSON"), std::string::npos)
      << document.ErrorMessage();
}

// --- prefab instances ---------------------------------------------------------------

constexpr const char* kCarPrefab = R"({"root": {
  "name": "Car",
  "components": [{"type": "TestProbe", "fields": {"label": "car", "speed": 1, "peer": {"ref": "Car/Body"}}}],
  "children": [{"name": "Body", "components": [
    {"type": "TestProbe", "fields": {"label": "body", "target": {"ref": "Car"}}},
    {"type": "TestMarker", "fields": {"value": 1}}]}]
}})";

TEST_F(SceneFileTest, APrefabInstanceKeepsItsOwnReferencesWhenRenamed) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  // The prefab's own references say "Car" and "Car/Body", while the instance is called Red_1. They
  // must be resolved by the prefab's names, or renaming an instance would break them.
  GameObject& red = Only(R"({"objects": [
    {"prefab": "Car", "name": "Red_1", "tag": "Train", "transform": {"position": [5, 0, 0]}}
  ]})");
  EXPECT_EQ(red.Name(), "Red_1");
  EXPECT_EQ(red.Tag(), "Train");
  EXPECT_EQ(red.GetTransform().Position(), Vector3(5, 0, 0));
  auto* car = red.GetComponent<TestProbe>();
  auto* body = red.GetTransform().Find("Body")->GetGameObject().GetComponent<TestProbe>();
  EXPECT_EQ(car->peer.Get(), body);
  // Compared by address: the reference must lead to this instance's root and not to an object that
  // merely shares a name.
  EXPECT_EQ(body->target.Get(), &red);
}

TEST_F(SceneFileTest, OverridesSetFieldsAfterThePrefabsOwnAndBeforeTheCreationStep) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  // The first override has no path and so applies to the instance's root; the second reaches the
  // child Body. Red_2 uses the same prefab without overrides to show that the shared data was not
  // changed.
  auto roots = Build(R"({"objects": [
    {"name": "Depot"},
    {"prefab": "Car", "name": "Red_1", "overrides": [
      {"type": "TestProbe", "fields": {"speed": 4, "target": {"ref": "Depot"}}},
      {"path": "Body", "type": "TestMarker", "enabled": false, "fields": {"value": 9}}]},
    {"prefab": "Car", "name": "Red_2"}
  ]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  auto* red1 = (*roots)[1]->GetComponent<TestProbe>();
  auto* red2 = (*roots)[2]->GetComponent<TestProbe>();
  // The prefab sets speed to 1 and the override to 4. Seeing 4 in the creation step proves that
  // both were applied before it ran.
  EXPECT_FLOAT_EQ(red1->speedAtAwake, 4.0f);
  EXPECT_EQ(red1->label, "car");                     // not overridden: the prefab's value stays
  EXPECT_EQ(red1->target.Get(), (*roots)[0].Get());  // resolved in the scene's file
  EXPECT_FLOAT_EQ(red2->speed, 1.0f);
  auto* marker =
      (*roots)[1]->GetTransform().Find("Body")->GetGameObject().GetComponent<TestMarker>();
  EXPECT_EQ(marker->value, 9);
  EXPECT_FALSE(marker->IsEnabled());
}

TEST_F(SceneFileTest, SceneReferencesReachIntoPrefabInstances) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  // The path starts with the instance's name in the scene and goes on with a name from the prefab.
  // The instance also comes later in the file than the object that refers to it.
  GameObject& mode = Only(R"({"objects": [
    {"name": "Mode", "components": [{"type": "TestProbe", "fields": {"peer": {"ref": "Red_1/Body"}}}]},
    {"prefab": "Car", "name": "Red_1"}
  ]})");
  EXPECT_EQ(mode.GetComponent<TestProbe>()->peer->label, "body");
}

TEST_F(SceneFileTest, PrefabsNestAndInstancesCanAddChildrenAndComponents) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  AddAsset("Train", "prefab", "Prefabs/Train.prefab.json",
           R"({"root": {"name": "Train", "children": [
    {"prefab": "Car", "name": "Front"}, {"prefab": "Car", "name": "Back", "active": false}]}})");
  GameObject& train = Only(R"({"objects": [
    {"prefab": "Train", "components": [{"type": "TestMarker", "fields": {"value": 3}}],
     "children": [{"name": "Flag"}]}
  ]})");
  // The instance gives no name, so the name of the prefab's root is kept.
  EXPECT_EQ(train.Name(), "Train");
  EXPECT_EQ(train.GetComponent<TestMarker>()->value, 3);
  // Front is itself a prefab instance inside Train, so finding its Body shows that the nested Car
  // was expanded.
  ASSERT_NE(train.GetTransform().Find("Front/Body"), nullptr);
  // Children added by the instance join those of the prefab instead of replacing them.
  ASSERT_NE(train.GetTransform().Find("Flag"), nullptr);
  EXPECT_FALSE(train.GetTransform().Find("Back")->GetGameObject().ActiveSelf());
  // Back was made inactive inside the Train prefab, and that holds back the creation step of the
  // probe it got from Car.
  EXPECT_FALSE(train.GetTransform().Find("Back")->GetGameObject().GetComponent<TestProbe>()->awoke);
}

TEST_F(SceneFileTest, AnInstanceCanActivateAnInactivePrefabRootAfterItsFieldsAreSet) {
  AddAsset("Off", "prefab", "Prefabs/Off.prefab.json", R"({"root": {"name": "Off", "active": false,
    "components": [{"type": "TestProbe", "fields": {"speed": 2}}]}})");
  GameObject& on = Only(R"({"objects": [
    {"prefab": "Off", "active": true, "overrides": [{"type": "TestProbe", "fields": {"speed": 6}}]}]})");
  EXPECT_TRUE(on.ActiveSelf());
  // Three steps must happen in this order: the prefab's 2, the override's 6, then activation.
  // Activating the object any earlier would run the creation step with the wrong speed.
  EXPECT_FLOAT_EQ(on.GetComponent<TestProbe>()->speedAtAwake, 6.0f);
}

TEST_F(SceneFileTest, PrefabErrorsNameThePrefabFile) {
  AddAsset("Broken", "prefab", "Prefabs/Broken.prefab.json", R"({"root": {"name": "B", "children": [
    {"name": "Wheel", "components": [{"type": "TestProbe", "fields": {"speed": true}}]}]}})");
  auto roots = Build(R"({"objects": [{"name": "Root", "children": [{"prefab": "Broken"}]}]})");
  ASSERT_FALSE(roots.Ok());
  const std::string& m = roots.ErrorMessage();
  // The message is nested. The outer part places the instance in the scene, where it is '#0'
  // because it has no name, and the inner part names the place within the prefab's own file.
  EXPECT_NE(m.find("test.scene.json: object 'Root/#0': prefab 'Broken' failed to load"),
            std::string::npos)
      << m;
  EXPECT_NE(
      m.find("Prefabs/Broken.prefab.json: object 'B/Wheel', component 'TestProbe', field 'speed'"),
      std::string::npos)
      << m;
}

TEST_F(SceneFileTest, ACycleOfPrefabsFailsInsteadOfRecursing) {
  AddAsset("A", "prefab", "Prefabs/A.prefab.json",
           R"({"root": {"name": "A", "children": [{"prefab": "B"}]}})");
  AddAsset("B", "prefab", "Prefabs/B.prefab.json",
           R"({"root": {"name": "B", "children": [{"prefab": "A"}]}})");
  auto roots = Build(R"({"objects": [{"prefab": "A"}]})");
  ASSERT_FALSE(roots.Ok());
  // The chain runs from the first prefab to the one that repeats, so the reader can see which
  // files take part in the loop.
  EXPECT_NE(roots.ErrorMessage().find("prefab cycle: A -> B -> A"), std::string::npos)
      << roots.ErrorMessage();
  // A prefab containing itself directly is a cycle too.
  AddAsset("Self", "prefab", "Prefabs/Self.prefab.json",
           R"({"root": {"name": "S", "children": [{"prefab": "Self"}]}})");
  auto self = Build(R"({"objects": [{"prefab": "Self"}]})");
  ASSERT_FALSE(self.Ok());
  EXPECT_NE(self.ErrorMessage().find("prefab cycle: Self -> Self"), std::string::npos)
      << self.ErrorMessage();
}

TEST_F(SceneFileTest, AnAssetFieldRefusesAnotherKindOfAsset) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  auto roots = Build(R"({"objects": [
    {"name": "Root", "components": [{"type": "TestProbe", "fields": {"greeting": "Car"}}]}]})");
  ASSERT_FALSE(roots.Ok());
  // The address exists, so this is a different error from an unknown asset: the message gives the
  // kind that was found and the type that the field needs.
  EXPECT_NE(roots.ErrorMessage().find(
                "field 'greeting': asset 'Car' is a prefab asset, expected engine::TextAsset"),
            std::string::npos)
      << roots.ErrorMessage();
}

TEST_F(SceneFileTest, BadOverridesNameTheInstance) {
  AddAsset("Car", "prefab", "Prefabs/Car.prefab.json", kCarPrefab);
  struct Case {
    const char* overrides;
    const char* fragment;
  };
  // The cases cover the ways an override can miss: a path without a child, a component the prefab
  // lacks, an unknown field and a value of the wrong type. The object named is the instance in the
  // scene, Red_1, since the override is written there and not in the prefab's file.
  for (const Case& c :
       {Case{R"([{"path": "Wheel", "type": "TestMarker"}])", "no child 'Wheel'"},
        Case{R"([{"type": "TestMarker"}])",
             "object 'Red_1': the prefab has no component 'TestMarker'"},
        Case{R"([{"type": "TestProbe", "fields": {"sped": 2}}])", "unknown field 'sped'"},
        Case{R"([{"type": "TestProbe", "fields": {"speed": [2]}}])",
             "object 'Red_1', component 'TestProbe', field 'speed'"}}) {
    // Counted anew for each case, so that leftovers from one would not be blamed on the next.
    const size_t before = ObjectCount();
    // The case's list is spliced in as raw JSON, and the closing brackets for the object, the list
    // and the file are added after it.
    auto roots =
        Build(std::string(R"({"objects": [{"prefab": "Car", "name": "Red_1", "overrides": )") +
              c.overrides + "}]}");
    ASSERT_FALSE(roots.Ok()) << c.overrides;
    EXPECT_NE(roots.ErrorMessage().find(c.fragment), std::string::npos) << roots.ErrorMessage();
    EXPECT_EQ(ObjectCount(), before);
  }
}

TEST_F(SceneFileTest, AFailedBuildDestroysWhatItMadeWithoutLifecycleSteps) {
  // A reader that accepts the trial build and refuses the real one stands for any
  // failure between the two.
  int calls = 0;
  // Registers TestMarker under a second name whose value field goes through this reader, so the
  // failure can be timed without a component type of its own.
  world.Service<ComponentRegistry>().Register<TestMarker>("Fickle").Custom(
      "value", "number", [&calls](TestMarker&, const nlohmann::json&, FieldContext& ctx) {
        // Loading calls the reader once and gets true; the second call, made by Instantiate,
        // reaches Fail, which records the message and makes the reader's result false.
        return ++calls == 1 || ctx.Fail("changed its mind");
      });
  auto document = Read(R"({"objects": [
    {"name": "Good", "components": [{"type": "TestProbe", "fields": {"label": "good"}}]},
    {"name": "Bad", "children": [{"name": "Deep", "components": [{"type": "Fickle", "fields": {"value": 1}}]}]}
  ]})");
  ASSERT_TRUE(document.Ok()) << document.ErrorMessage();
  // Counted after loading, so the comparison covers what Instantiate alone made.
  const size_t before = ObjectCount();
  auto built = SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                      ContentContext::Of(world));
  ASSERT_FALSE(built.Ok());
  EXPECT_NE(built.ErrorMessage().find(
                "object 'Bad/Deep', component 'Fickle', field 'value': changed its mind"),
            std::string::npos)
      << built.ErrorMessage();
  // Good comes before the failing object in the file, yet it must be gone too, and its probe must
  // not have written to the Journal.
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_TRUE(Journal().empty());
}

// Instantiates a prefab from its Update, once.
class Spawner : public Component {
 public:
  std::shared_ptr<const Prefab> prefab;
  Ref<GameObject> made;
  // Stays -1 if Update does not get as far as counting, which keeps that case apart from a count
  // of 0.
  int innerSeenInUpdate = -1;
  void Update() override {
    // The reference is empty until the first call has made an object, so later frames do not
    // instantiate again.
    if (made) return;
    made = prefab->Instantiate(GetWorld());
    // Counted in the same Update, before the end of the frame can remove anything, so it shows
    // whether leftovers are hidden at once.
    innerSeenInUpdate = CountActiveInner(GetWorld());
  }
  // Passing false leaves out inactive objects, in contrast to the test's own counter below, which
  // passes true and sees hidden ones as well.
  static int CountActiveInner(World& world) {
    int n = 0;
    world.ForEachObject(false, [&](GameObject& go) { return n += go.Name() == "Inner", true; });
    return n;
  }
};

TEST_F(SceneFileTest, APrefabThatCannotBuildLogsAndGivesAnEmptyStandIn) {
  bool refuse = false;
  // The reader accepts values until the captured flag is switched on, which lets the test choose
  // the moment when building starts to fail.
  world.Service<ComponentRegistry>().Register<TestMarker>("Fickle").Custom(
      "value", "number", [&refuse](TestMarker&, const nlohmann::json&, FieldContext& ctx) {
        return !refuse || ctx.Fail("changed its mind");
      });
  AddAsset("Odd", "prefab", "Prefabs/Odd.prefab.json", R"({"root": {"name": "Odd", "children": [
    {"name": "Inner", "components": [{"type": "Fickle", "fields": {"value": 1}}]}]}})");
  // Loads while the reader still accepts, because a refusal at this point would make the load fail
  // and leave no prefab to instantiate.
  auto prefab = world.Service<AssetRegistry>().LoadNow<Prefab>("Odd");
  ASSERT_TRUE(prefab.Ok()) << prefab.ErrorMessage();
  refuse = true;
  auto countInner = [&] {
    int n = 0;
    world.ForEachObject(true, [&](GameObject& go) { return n += go.Name() == "Inner", true; });
    return n;
  };

  // Has to be in place before Instantiate, whose returned reference gives no error; the log is the
  // only report of the failure.
  ScopedLogCapture log;
  GameObject& standIn = prefab.Value()->Instantiate(world);
  EXPECT_TRUE(
      log.Contains("Prefabs/Odd.prefab.json: object 'Odd/Inner', component 'Fickle', field "
                   "'value': changed its mind"));
  EXPECT_EQ(standIn.Name(), "Odd");
  EXPECT_EQ(standIn.GetTransform().ChildCount(), 0);
  EXPECT_EQ(countInner(), 0);

  // Inside a frame step the half-built objects are hidden at once and gone by its end.
  auto& spawner = world.CreateGameObject("Spawner").AddComponent<Spawner>();
  // Must be set before the step, because the spawner's Update uses the prefab without checking it.
  spawner.prefab = prefab.Value();
  world.Step();
  ASSERT_TRUE(spawner.made);
  EXPECT_EQ(spawner.made->Name(), "Odd");
  // Hidden objects do not show in this count, so 0 only proves that no active leftover was there
  // during Update; the next check includes inactive ones and proves that they were destroyed by
  // the end of the step.
  EXPECT_EQ(spawner.innerSeenInUpdate, 0);
  EXPECT_EQ(countInner(), 0);
}

}  // namespace
}  // namespace engine
