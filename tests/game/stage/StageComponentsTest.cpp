/*
 * Builds stage objects from scene text and reads the results back from the components. The fixture
 * fills the world's component registry first, because a scene names its components by type string.
 * Good values must reach the fields and object references, and bad ones must stop the load with an
 * error that names the field.
 */
#include "game/stage/StageComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/stage/Car.h"
#include "game/stage/SetSoftObject.h"
#include "game/stage/SetTouch.h"
#include "support/CaseName.h"

namespace game {
namespace {

class StageComponentsTest : public testing::Test {
 protected:
  StageComponentsTest() { RegisterGameComponents(world.Service<engine::ComponentRegistry>()); }

  // The first error of reading and building a scene text, empty when it built.
  std::string Load(const std::string& text) {
    // A text can fail twice: while it is read into a document, or while its objects are created in
    // the world. Both errors come back the same way, so a test need not know which step refused
    // it. On success the objects are in the active scene, where the tests find them by name.
    const auto content = engine::ContentContext::Of(world);
    auto document = engine::SceneFile::Load(text, "stage.scene.json", content);
    if (!document) return document.ErrorMessage();
    auto roots =
        engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
    return roots ? "" : roots.ErrorMessage();
  }

  engine::World world;
};

TEST_F(StageComponentsTest, TheGameRegistersEveryStageObjectUnderItsClassName) {
  const auto& registry = world.Service<engine::ComponentRegistry>();
  for (const char* name :
       {"SetTouch", "SetSoftObject", "SetCrossing", "Car", "GotoRight", "HideTouch", "HideTouchSet",
        "HideClear", "StageCollision", "SpringBoneSet"}) {
    EXPECT_NE(registry.Find(name), nullptr) << name;
  }
}

TEST_F(StageComponentsTest, AStageSceneSetsTheirFields) {
  // References are paths from a root object, such as "Crossing/Bar" for a child or "Tree" for a
  // root. A null reference, as for "train" and "gameMode", must load without an error too.
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Road", "layer": 9, "components": [
      {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}},
      {"type": "Car", "fields": {"moveTop": 4.5, "moveBottom": -0.5}}]},
    {"name": "Tree", "components": [
      {"type": "SetTouch", "fields": {"scaleRate": [0.1, 0.5], "GrowRate": [1.2, 2.0],
        "dynamicRatio": 0.3, "stiffnessForce": 0.6}}]},
    {"name": "Bush", "components": [
      {"type": "SetSoftObject", "fields": {"WindForceX": 0.05, "WindForceY": -0.01,
        "WindForceZ": 0.02, "WindSpeed": 2, "noiseStrong": 0.02, "moreDynamic": false}}]},
    {"name": "Crossing", "components": [
      {"type": "SetCrossing", "fields": {"Poll": {"ref": "Crossing/Bar"}, "Ramp": {"ref": "Crossing/Lamp"}}}],
      "children": [{"name": "Bar"}, {"name": "Lamp"}]},
    {"name": "Sign", "components": [{"type": "HideTouchSet", "fields": {"setObject": {"ref": "Tree"}}}]},
    {"name": "Hint", "components": [{"type": "HideTouch"}]},
    {"name": "Blocker", "components": [{"type": "StageCollision"}]},
    {"name": "Drive", "components": [{"type": "GotoRight", "fields": {"train": null}}]},
    {"name": "Fence", "components": [{"type": "HideClear", "fields": {"gameMode": null}}]}]})"),
            "");
  const Car* car = world.Find("Road")->GetComponent<Car>();
  EXPECT_FLOAT_EQ(car->MoveTop(), 4.5f);
  EXPECT_FLOAT_EQ(car->MoveBottom(), -0.5f);
  // The scene gives no radius, so this value does not come from a field.
  EXPECT_FLOAT_EQ(car->Radius(), 1.0f);
  const SetTouch* tree = world.Find("Tree")->GetComponent<SetTouch>();
  EXPECT_EQ(tree->ScaleRate(), (engine::Vector2{0.1f, 0.5f}));
  EXPECT_EQ(tree->GetGrowRate(), (engine::Vector2{1.2f, 2.0f}));
  EXPECT_FLOAT_EQ(world.Find("Bush")->GetComponent<SetSoftObject>()->GetWindForceX(), 0.05f);
  // The lamp blinks from the first moment: the reference reached the child.
  EXPECT_FLOAT_EQ(world.Find("Crossing")->GetTransform().Find("Lamp")->LocalPosition().x, -0.26f);
}

struct BadField {
  std::string component;
  std::string fields;
  std::string message;  // a part of the error
};

// SetTouch appears in two cases, so the message is printed as well to tell them apart.
void PrintTo(const BadField& c, std::ostream* os) { *os << c.component << " " << c.message; }

class StageComponentsBadFieldTest : public StageComponentsTest,
                                    public testing::WithParamInterface<BadField> {};

TEST_P(StageComponentsBadFieldTest, BadValuesAreRefusedWithTheFieldNamed) {
  // The first case becomes one object "Thing" with a Car whose moveTop is "far". If the load
  // succeeds the error is empty, the search finds nothing and the test fails.
  const std::string error =
      Load(R"({"objects": [{"name": "Thing", "components": [{"type": ")" + GetParam().component +
           R"(", "fields": )" + GetParam().fields + "}]}]}");
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// "Nowhere" names no object, while "Thing" exists but carries only the HideTouchSet itself, so
// finding the object is not enough. The touchNum value is a plain number and is still refused: a
// scene cannot preset the touch count.
INSTANTIATE_TEST_SUITE_P(
    Fields, StageComponentsBadFieldTest,
    testing::Values(BadField{"Car", R"({"moveTop": "far"})", "moveTop"},
                    BadField{"SetTouch", R"({"GrowRate": [1.1]})", "GrowRate"},
                    BadField{"SetSoftObject", R"({"moreDynamic": 1})", "moreDynamic"},
                    BadField{"SetCrossing", R"({"Poll": {"ref": "Nowhere"}})", "Poll"},
                    BadField{"HideTouchSet", R"({"setObject": {"ref": "Thing"}})", "setObject"},
                    BadField{"SetTouch", R"({"touchNum": 3})", "touchNum"}),
    ::test::ByPrinted);

}  // namespace
}  // namespace game
