/*
 * Checks the flattening of a loaded scene document into plain data, with prefab instances replaced
 * by their contents, without building game objects from it. The fixture keeps content in memory
 * and registers two prefabs, Car and a Train made of two Cars. A test passes scene text to
 * Resolve, which loads and expands it, and then walks the returned tree of names, components and
 * children.
 */
#include "engine/scene/ResolvedObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/scene/TestComponents.h"

namespace engine {
namespace {

class ResolvedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Service<ContentLocator>().SetSource(files);
    test::RegisterTestComponents(world.Service<ComponentRegistry>());
    AddPrefab("Car", R"({"root": {"name": "Car",
      "components": [{"type": "TestProbe", "fields": {"label": "car", "speed": 1}}],
      "children": [{"name": "Body", "components": [
        {"type": "TestMarker", "fields": {"value": 1}}, {"type": "TestMarker", "fields": {"value": 2}}]}]}})");
    // Front overrides a marker inside its Car and Back does not, so the two instances show whether
    // an override leaks from one to the other.
    AddPrefab("Train", R"({"root": {"name": "Train", "children": [
      {"prefab": "Car", "name": "Front", "overrides": [
        {"path": "Body", "type": "TestMarker", "fields": {"value": 5}}]},
      {"prefab": "Car", "name": "Back"}]}})");
  }

  // Returns void because ASSERT_TRUE needs that. A failure ends this helper, not the SetUp that
  // called it.
  void AddPrefab(const std::string& address, const std::string& text) {
    const std::string path = "Prefabs/" + address + ".prefab.json";
    files->Add(path, text);
    ASSERT_TRUE(
        world.Service<AssetRegistry>().AddEntry(AssetEntry{address, "prefab", path, {}, {}}).Ok());
  }

  // A load failure is recorded with its message and gives an empty list, so callers must assert
  // the size before they index into it.
  std::vector<ResolvedObject> Resolve(const std::string& text) {
    auto document = SceneFile::Load(text, "test.scene.json", ContentContext::Of(world));
    EXPECT_TRUE(document.Ok()) << (document.Ok() ? "" : document.ErrorMessage());
    return document ? ResolveObjects(document.Value()) : std::vector<ResolvedObject>{};
  }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
};

TEST_F(ResolvedObjectTest, APlainObjectKeepsItsComponentsAndChildrenInFileOrder) {
  const auto roots = Resolve(R"({"objects": [{"name": "Root",
    "components": [{"type": "TestMarker", "fields": {"value": 3}}],
    "children": [{"name": "A"}, {"name": "B"}]}, {"name": "Other"}]})");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].name, "Root");
  ASSERT_NE(roots[0].Find("TestMarker"), nullptr);
  EXPECT_EQ(roots[0].Find("TestMarker")->fields.value("value", 0), 3);
  // Find answers null for a type the object lacks, so a result has to be checked before its fields
  // are read.
  EXPECT_EQ(roots[0].Find("TestProbe"), nullptr);
  ASSERT_EQ(roots[0].children.size(), 2u);
  EXPECT_EQ(roots[0].children[1].name, "B");
  EXPECT_EQ(roots[1].name, "Other");
}

// Nested prefabs expand, each level's overrides land on the first component of the type,
// and what the instance adds comes after the prefab's own.
TEST_F(ResolvedObjectTest, PrefabInstancesExpandWithTheirOverridesAndAdditions) {
  const auto roots = Resolve(R"({"objects": [{"prefab": "Train", "name": "Express",
    "overrides": [{"path": "Back", "type": "TestProbe", "fields": {"speed": 7}}],
    "components": [{"type": "TestMarker", "fields": {"value": 8}}],
    "children": [{"name": "Flag"}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  const ResolvedObject& train = roots[0];
  EXPECT_EQ(train.name, "Express");
  EXPECT_EQ(train.Find("TestMarker")->fields.value("value", 0), 8);
  ASSERT_EQ(train.children.size(), 3u);
  const ResolvedObject& front = train.children[0];
  const ResolvedObject& back = train.children[1];
  EXPECT_EQ(front.name, "Front");
  EXPECT_EQ(train.children[2].name, "Flag");
  ASSERT_EQ(front.children.size(), 1u);
  ASSERT_EQ(front.children[0].components.size(), 2u);
  // Body carries two TestMarkers with 1 and 2. The override from Train changes the first to 5 and
  // leaves the second at 2.
  EXPECT_EQ(front.children[0].components[0].fields.value("value", 0), 5);
  EXPECT_EQ(front.children[0].components[1].fields.value("value", 0), 2);
  EXPECT_EQ(back.children[0].components[0].fields.value("value", 0), 1);
  const ResolvedComponent* backCar = back.Find("TestProbe");
  ASSERT_NE(backCar, nullptr);
  EXPECT_EQ(backCar->fields.value("speed", 0), 7);
  // The override replaced speed alone; the other fields are merged in from the prefab, so label is
  // still "car".
  EXPECT_EQ(backCar->fields.value("label", std::string()), "car");
  EXPECT_EQ(front.Find("TestProbe")->fields.value("speed", 0), 1);
}

}  // namespace
}  // namespace engine
