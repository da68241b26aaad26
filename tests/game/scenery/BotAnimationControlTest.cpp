/*
 * Drives a two-state animator, closed and opened, through Open and Close and checks which triggers
 * stay set and which state results. The fixture puts the control beside an animator on one object,
 * so tests can compare the animator it takes for itself with one assigned beforehand. Triggers are
 * read right after a call, while they are still pending; states are read after a world step has
 * let the animator act on them.
 */
#include "game/scenery/BotAnimationControl.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/scenery/SceneryComponents.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace game {
namespace {

// Each state listens to one trigger only. Close has no transition out of Closed, nor Open out of
// Opened, so a trigger set in the wrong state is not used up.
constexpr const char* kBot = R"({
  "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
  "layers": [{"states": [
    {"name": "Closed", "default": true, "loop": true,
     "transitions": [{"to": "Opened", "conditions": [{"parameter": "Open"}]}]},
    {"name": "Opened", "loop": true,
     "transitions": [{"to": "Closed", "conditions": [{"parameter": "Close"}]}]}]}]})";

class BotAnimationControlTest : public ::testing::Test {
 protected:
  // Members initialise from top to bottom, and the later ones need the world and the bot, so this
  // order must stay.
  engine::World world;
  engine::GameObject& bot = world.CreateGameObject("Bot");
  engine::Animator& animator = test::AddAnimator(bot, kBot);
  BotAnimationControl& control = bot.AddComponent<BotAnimationControl>();
};

TEST_F(BotAnimationControlTest, OpenAndCloseDriveTheOwnAnimator) {
  world.Step();
  EXPECT_EQ(control.anim.Get(), &animator);
  control.Open();
  EXPECT_TRUE(animator.GetBool("Open"));
  EXPECT_FALSE(animator.GetBool("Close"));
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Opened");
  control.Close();
  EXPECT_TRUE(animator.GetBool("Close"));
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Closed");
}

TEST_F(BotAnimationControlTest, TheLastRequestWinsAndLeavesNoStaleTrigger) {
  world.Step();
  // Close while closed would linger and shut the bot again right after it opens.
  control.Close();
  control.Open();
  EXPECT_FALSE(animator.GetBool("Close"));
  world.Step();
  // A leftover Close could act only once Opened is reached, so a single step might pass with the
  // trigger still waiting.
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Opened");

  control.Open();  // lingers while open
  control.Close();
  EXPECT_FALSE(animator.GetBool("Open"));
  world.Step();
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Closed");
}

TEST_F(BotAnimationControlTest, ASetAnimatorIsKept) {
  engine::GameObject& screen = world.CreateGameObject("BotOnScreen");
  engine::Animator& other = test::AddAnimator(screen, kBot);
  engine::GameObject& button = world.CreateGameObject("Button");
  BotAnimationControl& remote = button.AddComponent<BotAnimationControl>();
  // The button has no animator, and this is set before the first step, when the control would
  // otherwise look for one.
  remote.anim = other;
  world.Step();
  EXPECT_EQ(remote.anim.Get(), &other);
  remote.Open();
  world.Step();
  EXPECT_EQ(test::StateOf(other), "Opened");
  EXPECT_EQ(test::StateOf(animator), "Closed");
}

TEST_F(BotAnimationControlTest, ACallBeforeTheFirstFrameUsesTheOwnAnimator) {
  // No step has run yet, so Open itself has to find the animator, and its trigger must last until
  // the first step.
  control.Open();
  EXPECT_EQ(control.anim.Get(), &animator);
  EXPECT_TRUE(animator.GetBool("Open"));
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Opened");
}

TEST_F(BotAnimationControlTest, WithoutAnyAnimatorTheCallsDoNothing) {
  engine::GameObject& lone = world.CreateGameObject("Lone");
  BotAnimationControl& empty = lone.AddComponent<BotAnimationControl>();
  world.Step();
  // The bot in the same world has an animator, yet the field stays empty: the search does not
  // reach other objects.
  EXPECT_FALSE(empty.anim);
  empty.Open();
  empty.Close();
  EXPECT_EQ(test::StateOf(animator), "Closed");
}

// Windows call Open and Close from their buttons' click lists, by name.
TEST_F(BotAnimationControlTest, OpenAndCloseCanBeCalledByNameFromSceneData) {
  engine::ComponentRegistry registry;
  RegisterSceneryComponents(registry);
  auto type = registry.Find("BotAnimationControl");
  ASSERT_NE(type, nullptr);
  const engine::MethodInfo* open = type->FindMethod("Open");
  const engine::MethodInfo* close = type->FindMethod("Close");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  world.Step();
  open->call(control, {});
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Opened");
  close->call(control, {});
  world.Step();
  EXPECT_EQ(test::StateOf(animator), "Closed");
}

}  // namespace
}  // namespace game
