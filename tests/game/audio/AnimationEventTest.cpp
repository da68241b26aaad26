/*
 * Hands animation events straight to the component, or taps a button, and reads the outcome from
 * the sound player, the animator or the object's lifetime. The sound checks count one-shots on the
 * SE channel of the player the fixture made ready, which holds the one clip "SoundStamp".
 */
#include "game/audio/AnimationEvent.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/audio/PlaySeButton.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace game {
namespace {

class AnimationEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpSoundWorld(world);
    player = test::ReadySoundPlayer(world, "SoundStamp");
    // Played dereferences the player, so a missing one ends the setup here.
    ASSERT_NE(player, nullptr);
  }
  int Played() const { return player->PlayerSe()->OneShotCount(); }

  engine::World world;
  SoundPlayer* player = nullptr;
};

TEST_F(AnimationEventTest, SoundOfAFadedWindowStaysSilent) {
  auto& window = world.CreateGameObject("window");
  auto& group = window.AddComponent<engine::CanvasGroup>();
  auto& events = window.AddComponent<AnimationEvent>();
  group.SetAlpha(0.3f);
  // The same event is sent twice and only the alpha differs, so the silence at 0.3 can come only
  // from the group.
  events.OnAnimationEvent({0.1f, "PlaySe", "SoundStamp", 0, 0.0f, "Open"});
  EXPECT_EQ(Played(), 0);
  group.SetAlpha(1.0f);
  events.OnAnimationEvent({0.1f, "PlaySe", "SoundStamp", 0, 0.0f, "Open"});
  EXPECT_EQ(Played(), 1);
}

TEST_F(AnimationEventTest, DestroyMyselfAndDisableAnimation) {
  auto& effect = world.CreateGameObject("EffectHeart");
  auto& animator = effect.AddComponent<engine::Animator>();
  auto& events = effect.AddComponent<AnimationEvent>();
  events.OnAnimationEvent({0.5f, "DisableAnimation", "", 0, 0.0f, "Play"});
  EXPECT_FALSE(animator.IsEnabled());
  // The Ref turns false once its object is gone, where a plain reference would dangle.
  engine::Ref<engine::GameObject> ref(effect);
  events.OnAnimationEvent({1.0f, "DestroyMyself", "", 0, 0.0f, "Play"});
  world.Step();
  EXPECT_FALSE(ref);
}

TEST_F(AnimationEventTest, PlaySeButtonPlaysWhenItsButtonIsTapped) {
  auto& canvas = engine::test::MakePixelCanvas(world, 1280, 720);
  auto& rect = engine::test::MakeBox(canvas.GetGameObject(), "button", {0, 0}, {200, 100});
  rect.GetGameObject().AddComponent<engine::Image>();
  rect.GetGameObject().AddComponent<engine::Button>();
  auto& se = rect.GetGameObject().AddComponent<PlaySeButton>();
  se.seId = "SoundStamp";
  se.volume = 0.7f;
  auto& device = world.Service<engine::TouchDevice>();
  // The middle of the 1280 by 720 canvas, where the box lies. Press and release each get a step of
  // their own, so the button sees them in separate frames.
  device.Press(0, {640, 360});
  world.Step();
  device.Release(0);
  world.Step();
  EXPECT_EQ(Played(), 1);
}

}  // namespace
}  // namespace game
