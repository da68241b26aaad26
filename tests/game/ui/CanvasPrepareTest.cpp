/*
 * Checks how a window canvas, brought into a world with or without a camera of its own, ends up
 * showing through the main camera. The tests create tagged and untagged cameras, activate a canvas
 * that carries the component, and then look at which camera it holds and which cameras survive.
 * The last two switch the active scene, once with the canvas alive and once after its destruction.
 */
#include "game/ui/CanvasPrepare.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace game {
namespace {

class CanvasPrepareTest : public ::testing::Test {
 protected:
  engine::Camera& MakeCamera(const std::string& name, bool main, engine::Scene* scene = nullptr) {
    engine::GameObject& go = world.CreateGameObject(name, scene);
    if (main) go.SetTag("MainCamera");
    return go.AddComponent<engine::Camera>();
  }

  // A window canvas as its scene brings it: with the camera it was edited with.
  engine::Canvas& MakeWindowCanvas(engine::Camera* editingCamera) {
    engine::GameObject& go = world.CreateGameObject("WindowCanvas");
    // The object stays inactive until its camera is assigned, so that the component finds the
    // canvas fully set up when it is activated at the end.
    go.SetActive(false);
    engine::Canvas& canvas = go.AddComponent<engine::Canvas>();
    if (editingCamera) canvas.worldCamera = engine::Ref<engine::Camera>(*editingCamera);
    go.AddComponent<CanvasPrepare>();
    go.SetActive(true);
    return canvas;
  }

  engine::World world;
};

TEST_F(CanvasPrepareTest, TheEditingCameraGoesAndTheCanvasShowsThroughTheMainCamera) {
  engine::Camera& mainCamera = MakeCamera("Main Camera", true);
  engine::Ref<engine::GameObject> editing(MakeCamera("Window Camera", false).GetGameObject());
  engine::Canvas& canvas = MakeWindowCanvas(editing->GetComponent<engine::Camera>());
  world.Step();
  // The reference turns false once its object is destroyed; the step before it gives the
  // destruction time to take effect.
  EXPECT_FALSE(editing);
  EXPECT_EQ(canvas.renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas.worldCamera.Get(), &mainCamera);
  EXPECT_EQ(canvas.sortingLayerName, "UI");
  EXPECT_EQ(canvas.EventCamera(), &mainCamera);
}

TEST_F(CanvasPrepareTest, TheMainCameraItselfIsKept) {
  engine::Camera& mainCamera = MakeCamera("Main Camera", true);
  engine::Ref<engine::Camera> kept(mainCamera);
  engine::Canvas& canvas = MakeWindowCanvas(&mainCamera);
  world.Step();
  EXPECT_TRUE(kept);
  EXPECT_EQ(canvas.worldCamera.Get(), &mainCamera);
}

TEST_F(CanvasPrepareTest, ACanvasWithoutACameraGetsTheMainOne) {
  engine::Camera& mainCamera = MakeCamera("Main Camera", true);
  engine::Canvas& canvas = MakeWindowCanvas(nullptr);
  // No step comes first: the camera must already be in place when activation returns.
  EXPECT_EQ(canvas.worldCamera.Get(), &mainCamera);
}

TEST_F(CanvasPrepareTest, TheCanvasFollowsTheMainCameraOfTheNewActiveScene) {
  engine::Camera& first = MakeCamera("Main Camera", true);
  engine::Canvas& canvas = MakeWindowCanvas(nullptr);
  world.DontDestroyOnLoad(canvas.GetGameObject());
  ASSERT_EQ(canvas.worldCamera.Get(), &first);

  engine::Scene& next = world.CreateScene("Next");
  engine::Camera& second = MakeCamera("Main Camera", true, &next);
  // With the first camera inactive, the second is the one active object tagged as main when the
  // scene changes. The canvas must follow within the call itself, as no step separates it from the
  // check.
  first.GetGameObject().SetActive(false);
  ASSERT_TRUE(world.Service<engine::SceneManager>().SetActiveScene(next));
  EXPECT_EQ(canvas.worldCamera.Get(), &second);
}

TEST_F(CanvasPrepareTest, ASceneChangeAfterTheCanvasIsGoneDoesNothing) {
  engine::Camera& first = MakeCamera("Main Camera", true);
  engine::Canvas& canvas = MakeWindowCanvas(nullptr);
  // The canvas is destroyed at once, so the scene change below would reach a dead component if it
  // were still listening.
  world.DestroyImmediate(canvas.GetGameObject());
  engine::Scene& next = world.CreateScene("Next");
  MakeCamera("Main Camera", true, &next);
  first.GetGameObject().SetActive(false);
  EXPECT_TRUE(world.Service<engine::SceneManager>().SetActiveScene(next));
}

}  // namespace
}  // namespace game
