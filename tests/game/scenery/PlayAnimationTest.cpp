/*
 * Checks that PlayAnimation starts its named state whenever it becomes enabled or its object
 * becomes active. The animator may sit on the object itself, which takes priority, or on a child.
 * Since playing happens at that moment, the tests keep the object inactive while they attach the
 * model and set stateName, then activate it and read the animator's current state.
 */
#include "game/scenery/PlayAnimation.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace game {
namespace {

constexpr const char* kDecoration = R"({"layers": [{"states": [
  {"name": "Idle", "default": true, "loop": true},
  {"name": "Wave", "loop": true}]}]})";

class PlayAnimationTest : public ::testing::Test {
 protected:
  // A decoration whose model (with the animator) is a child, as in the scene files.
  PlayAnimation& MakeDecoration() {
    // Adding the component to an active object would enable it before stateName is set, so the
    // object is switched off first and on again last.
    decoration.SetActive(false);
    model.GetTransform().SetParent(&decoration.GetTransform(), false);
    PlayAnimation& play = decoration.AddComponent<PlayAnimation>();
    play.stateName = "Wave";
    decoration.SetActive(true);
    return play;
  }

  engine::World world;
  engine::GameObject& decoration = world.CreateGameObject("Flower");
  engine::GameObject& model = world.CreateGameObject("Model");
  engine::Animator& animator = test::AddAnimator(model, kDecoration);
};

TEST_F(PlayAnimationTest, PlaysTheStateOnTheChildsAnimatorWhenEnabled) {
  MakeDecoration();
  EXPECT_EQ(test::StateOf(animator), "Wave");
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Wave");
}

TEST_F(PlayAnimationTest, PlaysAgainEachTimeItIsEnabledOrShown) {
  PlayAnimation& play = MakeDecoration();
  // Goes back to Idle by hand so that a later Wave must come from a new play. Disabling leaves
  // Idle as it is.
  animator.Play("Idle");
  play.SetEnabled(false);
  EXPECT_EQ(test::StateOf(animator), "Idle");
  play.SetEnabled(true);
  EXPECT_EQ(test::StateOf(animator), "Wave");

  animator.Play("Idle");
  decoration.SetActive(false);
  decoration.SetActive(true);
  EXPECT_EQ(test::StateOf(animator), "Wave");
}

TEST_F(PlayAnimationTest, TheObjectsOwnAnimatorComesBeforeItsChildren) {
  decoration.SetActive(false);
  engine::Animator& own = test::AddAnimator(decoration, kDecoration);
  decoration.SetActive(true);
  // Both animators are now in reach, so the test shows which one is chosen.
  MakeDecoration();
  EXPECT_EQ(test::StateOf(own), "Wave");
  EXPECT_EQ(test::StateOf(animator), "Idle");
}

TEST_F(PlayAnimationTest, WithoutAnAnimatorNothingHappens) {
  engine::GameObject& bare = world.CreateGameObject("Bare");
  bare.SetActive(false);
  bare.AddComponent<PlayAnimation>().stateName = "Wave";
  bare.SetActive(true);
  world.Step();
  // The fixture's animator belongs to an unrelated object and must remain untouched.
  EXPECT_EQ(test::StateOf(animator), "Idle");
}

TEST_F(PlayAnimationTest, AnUnknownStateIsLoggedAndChangesNothing) {
  // The capture must exist before the object is activated, as that is when the message is logged.
  engine::ScopedLogCapture log;
  decoration.SetActive(false);
  model.GetTransform().SetParent(&decoration.GetTransform(), false);
  decoration.AddComponent<PlayAnimation>().stateName = "Dance";
  decoration.SetActive(true);
  EXPECT_EQ(test::StateOf(animator), "Idle");
  EXPECT_TRUE(log.Contains("Dance"));
}

}  // namespace
}  // namespace game
