/*
 * Builds scenes from JSON text and checks that the scenery components are created by their
 * registered names, receive their field values and object references, and start working together.
 * The text goes through SceneFile::Load and then SceneFile::Instantiate, both using the world's
 * services, so registration has to come first. Some effects are visible directly after the build,
 * others only after the first world.Step(), and the main test checks them in that order.
 */
#include "game/scenery/SceneryComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/scenery/BotAnimationControl.h"
#include "game/scenery/CameraScript.h"
#include "game/scenery/Follow.h"
#include "game/scenery/PlayAnimation.h"
#include "game/scenery/SpriteCycle.h"
#include "game/scenery/SpriteCycleParallax.h"

namespace game {
namespace {

class SceneryComponentsTest : public ::testing::Test {
 protected:
  // Gives the world an empty in-memory source and registers the component types by name, which
  // loading a scene needs in order to resolve each type string.
  void SetUp() override {
    world.Service<engine::ContentLocator>().SetSource(files);
    RegisterSceneryComponents(world.Service<engine::ComponentRegistry>());
  }

  // Loading and instantiating can each fail. A load error is passed on as this function's own
  // result, so tests see one message whichever stage refused the text.
  engine::Result<std::vector<engine::Ref<engine::GameObject>>> Build(const std::string& text) {
    auto document =
        engine::SceneFile::Load(text, "Scenes/Field.scene.json", engine::ContentContext::Of(world));
    if (!document) return engine::Fail(document.ErrorMessage());
    return engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                          engine::ContentContext::Of(world));
  }

  engine::World world;
  std::shared_ptr<engine::MemoryContentSource> files =
      std::make_shared<engine::MemoryContentSource>();
};

TEST_F(SceneryComponentsTest, EveryComponentIsPlacedByNameWithItsFields) {
  // The size has to be set before the build, because the camera script adapts to the screen while
  // the scene is being created. 2048 by 1536 is a 4:3 screen.
  world.Service<engine::Screen>().SetSize(2048, 1536);
  auto roots = Build(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [8, 3, -10]},
     "components": [
       {"type": "Camera"},
       {"type": "CameraScript", "fields": {
         "scaleObject": {"ref": "Board"},
         "OutSideLeft": {"ref": "Masks/Left"}, "OutSideRight": {"ref": "Masks/Right"},
         "OutSideTop": {"ref": "Masks/Top"}, "OutSideBottom": {"ref": "Masks/Bottom"}}}]},
    {"name": "Masks", "children": [
      {"name": "Left"}, {"name": "Right"}, {"name": "Top"}, {"name": "Bottom"}]},
    {"name": "Board"},
    {"name": "Hills", "components": [
       {"type": "SpriteCycle", "fields": {
         "spriteRenderers": [{"ref": "Hills/A"}, {"ref": "Hills/B"}], "offset": 0.25}},
       {"type": "SpriteCycleParallax", "fields": {"factor": [0.5, 0]}}],
     "children": [
       {"name": "A", "components": [{"type": "SpriteRenderer", "fields": {
         "sprite": {"rect": [0, 0, 1000, 400], "pivot": [0, 0]}}}]},
       {"name": "B", "components": [{"type": "SpriteRenderer", "fields": {
         "sprite": {"rect": [0, 0, 1000, 400], "pivot": [0, 0]}}}]}]},
    {"name": "Balloon", "components": [{"type": "Follow", "fields": {
       "target": {"ref": "Main Camera"}, "offset": [0, 1, 0]}}]},
    {"name": "Robot", "components": [
       {"type": "BotAnimationControl", "fields": {"anim": null}},
       {"type": "CharacterMotion"}, {"type": "PlayAnimation", "fields": {"stateName": "Wave"}}]},
    {"name": "Ripple", "components": [{"type": "SpriteRenderer"}, {"type": "TapCircle"}]}
  ]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();

  engine::GameObject* camera = world.Find("Main Camera");
  ASSERT_NE(camera, nullptr);
  // The camera script ran its creation step with its references in place.
  engine::Transform& masks = world.Find("Masks")->GetTransform();
  ASSERT_NE(masks.Find("Top"), nullptr);
  ASSERT_NE(masks.Find("Left"), nullptr);
  // On this screen the top mask stays active and the left one is switched off.
  EXPECT_TRUE(masks.Find("Top")->GetGameObject().ActiveSelf());
  EXPECT_FALSE(masks.Find("Left")->GetGameObject().ActiveSelf());
  EXPECT_NEAR(world.Find("Board")->GetTransform().LocalScale().x, 4.0f / 3.0f, 1e-5f);
  EXPECT_GT(camera->GetComponent<engine::Camera>()->fieldOfView, 60.0f);

  auto* cycle = world.Find("Hills")->GetComponent<SpriteCycle>();
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->spriteRenderers.size(), 2u);
  EXPECT_FLOAT_EQ(cycle->offset, 0.25f);
  // Two sprites, each 1000 pixels and 10 units wide, make a cycle of 20 units. The layout is
  // already done at build time, before any step.
  EXPECT_FLOAT_EQ(cycle->totalWidth, 20.0f);
  // B would start at 10, after A. The offset of 0.25 shifts the row back by a quarter of 20, which
  // is 5.
  EXPECT_FLOAT_EQ(world.Find("B")->GetTransform().LocalPosition().x, 10.0f - 5.0f);

  auto* follow = world.Find("Balloon")->GetComponent<Follow>();
  EXPECT_EQ(follow->target.Get(), &camera->GetTransform());
  EXPECT_EQ(follow->offset, (engine::Vector3{0, 1, 0}));
  EXPECT_EQ(world.Find("Robot")->GetComponent<PlayAnimation>()->stateName, "Wave");

  world.Step();
  // The camera script is no longer on the camera after the first step, so nothing may rely on
  // finding it later.
  EXPECT_EQ(camera->GetComponent<CameraScript>(), nullptr);
  auto* parallax = world.Find("Hills")->GetComponent<SpriteCycleParallax>();
  // The scene text sets no target for the parallax; after one step it refers to the main camera.
  EXPECT_EQ(parallax->target.Get(), &camera->GetTransform());
  // The camera's x of 8 times the factor 0.5 gives a position of 4.
  EXPECT_FLOAT_EQ(cycle->position(), 4.0f);
  // The target at (8, 3, -10) plus the offset (0, 1, 0).
  EXPECT_EQ(world.Find("Balloon")->GetTransform().Position(), (engine::Vector3{8, 4, -10}));
  EXPECT_EQ(world.Find("Ripple"), nullptr) << "a ripple without ring time retires at once";
}

TEST_F(SceneryComponentsTest, AWrongReferenceFailsTheFileNamingTheField) {
  // The reference names an existing object, but one that lacks the component the field asks for.
  // The whole file is refused, not just that field.
  auto roots = Build(R"({"objects": [
    {"name": "Hills", "components": [{"type": "SpriteCycle", "fields": {
       "spriteRenderers": [{"ref": "Hills"}]}}]}]})");
  ASSERT_FALSE(roots.Ok());
  EXPECT_NE(roots.ErrorMessage().find("spriteRenderers"), std::string::npos)
      << roots.ErrorMessage();
  // The search is case-sensitive, so the field name spriteRenderers does not satisfy it; the
  // message must also name the required component type.
  EXPECT_NE(roots.ErrorMessage().find("SpriteRenderer"), std::string::npos) << roots.ErrorMessage();
}

TEST(GameComponentsTest, TheGameRegistersTheSceneryComponents) {
  engine::World world;
  engine::ComponentRegistry& registry = world.Service<engine::ComponentRegistry>();
  // Uses the game-wide registration, unlike the fixture above, to show that the scenery types are
  // part of it. The names are the strings that scene files use as type, so renaming one would
  // break those files.
  RegisterGameComponents(registry);
  for (const char* name :
       {"CameraScript", "TapCircle", "PlayAnimation", "SpriteCycle", "SpriteCycleParallax",
        "Follow", "CharacterMotion", "BotAnimationControl", "SpriteRenderer"}) {
    EXPECT_NE(registry.Find(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace game
