/*
 * Steps a small celebration scene frame by frame and checks that its trains cheer and that a tap
 * leads on to the next scene. The fixture builds the objects from JSON, and the tests then advance
 * the world, tap, and ask the SceneManager whether a change has begun.
 */
#include "game/flow/GameModeEnding2.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/SceneChange.h"
#include "tests/game/flow/EndingTestSupport.h"

namespace game {
namespace {

using ending_test::EndingWorld;

constexpr int kFramesPerSecond = 30;

// Two cheering cars under "Trains" and the mode.
class GameModeEnding2Test : public testing::Test {
 protected:
  GameModeEnding2Test() {
    world.stage.Build();
    world.stage.Instantiate(R"({"objects": [
      {"name": "Trains", "children": [
        {"name": "A", "components": [{"type": "Animator",
          "fields": {"controller": "Scenes/Ending/Celebrate.controller.json"}}],
         "children": [{"name": "Wheels"}, {"name": "Body"}]},
        {"name": "B", "children": [{"name": "Model", "components": [{"type": "Animator",
          "fields": {"controller": "Scenes/Ending/Celebrate.controller.json"}}],
         "children": [{"name": "Wheels"}, {"name": "Body"}]}]}]},
      {"name": "GameMode", "components": [{"type": "GameModeEnding2",
        "fields": {"Trains": {"ref": "Trains"}}}]}]})");
  }
  bool Leaving() {
    return IsSceneChangeUnderWay(world.stage.world.Service<engine::SceneManager>());
  }
  void TapAnywhere() { world.stage.Tap({-13.0f, 0.0f, 0.4f}); }

  EndingWorld world;
};

TEST_F(GameModeEnding2Test, EveryTrainUnderTrainsCheers) {
  world.stage.Step(2);
  // One Animator sits on a child of Trains and the other a level deeper, on B's Model, so looking
  // at direct children alone would give 1.
  auto animators = world.stage.world.Find("Trains")->GetComponentsInChildren<engine::Animator>();
  ASSERT_EQ(animators.size(), 2u);
  for (const engine::Animator* animator : animators) {
    EXPECT_EQ(animator->GetInteger("State"), -1);
  }
  world.stage.Step(2);
  EXPECT_TRUE(animators[1]->GetCurrentAnimatorStateInfo(0).IsName("Cheer"));
}

TEST_F(GameModeEnding2Test, OnlyATapAfterThePraiseLeadsOnToTheParade) {
  // Crackers at 1 s, the praise at 2.5 s: a tap before it is not waited for yet.
  world.stage.Step(kFramesPerSecond);
  TapAnywhere();
  // These 60 frames bring the clock from 1 s to 3 s, past the praise, so an early tap that had
  // been remembered would show as a scene change here.
  world.stage.Step(2 * kFramesPerSecond);
  EXPECT_FALSE(Leaving());
  EXPECT_EQ(world.ActiveScene(), world.stage.world.ActiveScene().Name());

  TapAnywhere();
  EXPECT_TRUE(Leaving());
  // The screen stays dark 2 s more before "Ending" comes.
  world.stage.Step(kFramesPerSecond);
  // Half of the 2 s of darkness has passed, so a change that skipped the wait would fail here.
  EXPECT_NE(world.ActiveScene(), "Ending");
  EXPECT_TRUE(
      world.StepUntil([&] { return world.ActiveScene() == "Ending"; }, 2 * kFramesPerSecond));
}

}  // namespace
}  // namespace game
