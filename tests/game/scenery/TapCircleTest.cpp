/*
 * Checks a tap ripple that times its own removal from the values in its material. Its lifetime is
 * animationTime * (1 - startWidth + width). In its first frame it writes _StartTime to the
 * material, and from then on it hears active scene changes. Such a change hides it, but its time
 * runs on while it is inactive. MakeRipple fills the material before adding TapCircle, and the
 * tests then step the world in frames of 1/30 s.
 */
#include "game/scenery/TapCircle.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/SpriteRenderer.h"
#include "support/CaseName.h"

namespace game {
namespace {

struct LifetimeCase {
  float animationTime;
  float startWidth;
  float width;
  float lifetime;
};

void PrintTo(const LifetimeCase& c, std::ostream* os) {
  *os << "time " << c.animationTime << " start " << c.startWidth << " width " << c.width;
}

class TapCircleLifetimeTest : public ::testing::TestWithParam<LifetimeCase> {};

TEST_P(TapCircleLifetimeTest, TheRingRunsItsTimeLessTheStartWidthPlusItsWidth) {
  const LifetimeCase& c = GetParam();
  EXPECT_NEAR(TapCircle::Lifetime(c.animationTime, c.startWidth, c.width), c.lifetime, 1e-5f);
}

// For example 0.9 * (1 - 0.5 + 0.1) = 0.54 and 2 * (1 - 0.25 + 0.5) = 2.5; a start width of 1 with
// no width leaves 0.
INSTANTIATE_TEST_SUITE_P(Materials, TapCircleLifetimeTest,
                         ::testing::Values(LifetimeCase{1.0f, 0.0f, 0.0f, 1.0f},
                                           LifetimeCase{0.9f, 0.5f, 0.1f, 0.54f},
                                           LifetimeCase{2.0f, 0.25f, 0.5f, 2.5f},
                                           LifetimeCase{1.0f, 1.0f, 0.0f, 0.0f}),
                         ::test::ByPrinted);

class TapCircleTest : public ::testing::Test {
 protected:
  engine::GameObject& MakeRipple(float animationTime, float startWidth, float width) {
    engine::GameObject& ripple = world.CreateGameObject("EffectTapRipple");
    auto& renderer = ripple.AddComponent<engine::SpriteRenderer>();
    renderer.material.SetFloat("_AnimationTime", animationTime);
    renderer.material.SetFloat("_StartWidth", startWidth);
    renderer.material.SetFloat("_Width", width);
    ripple.AddComponent<TapCircle>();
    return ripple;
  }

  // Frames until the object is gone, counting the one it starts in.
  static int FramesUntilGone(engine::World& world, const engine::Ref<engine::GameObject>& object) {
    int frames = 0;
    // The Ref turns false once the object is destroyed. The cap of 1000 frames ends the loop for a
    // ripple that stays, so the test fails instead of hanging.
    while (object && frames < 1000) {
      world.Step();
      ++frames;
    }
    return frames;
  }

  engine::World world;
  // Members initialise in declaration order, so this must stay below world.
  engine::SceneManager& scenes = world.Service<engine::SceneManager>();
};

TEST_F(TapCircleTest, TheMaterialLearnsWhenTheRippleBeganInSceneTime) {
  for (int i = 0; i < 3; ++i) world.Step();
  world.ResetTimeSinceLevelLoad();  // the scene loaded 0.1 s into the run
  world.Step();
  world.Step();
  engine::GameObject& ripple = MakeRipple(1.0f, 0.0f, 0.0f);
  const auto& material = ripple.GetComponent<engine::SpriteRenderer>()->material;
  EXPECT_FALSE(material.HasFloat("_StartTime")) << "set on the first frame, not at creation";
  world.Step();
  // Three steps since the reset make 0.1 s, while all six make 0.2 s of run time, so the two
  // checks together tell the clocks apart.
  EXPECT_NEAR(material.GetFloat("_StartTime"), 0.1f, 1e-4f);
  EXPECT_NEAR(world.GetTime().time, 0.2, 1e-4);
}

TEST_F(TapCircleTest, TheObjectIsRemovedOnceTheRingHasRunOut) {
  // 0.54 s after its first frame: 16.2 frames at 30 per second, so gone in the 17th
  // frame after it.
  engine::Ref<engine::GameObject> ripple(MakeRipple(0.9f, 0.5f, 0.1f));
  EXPECT_EQ(FramesUntilGone(world, ripple), 1 + 17);
}

TEST_F(TapCircleTest, ARingWithNoTimeLeftGoesInItsFirstFrame) {
  engine::Ref<engine::GameObject> ripple(MakeRipple(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(FramesUntilGone(world, ripple), 1);
}

TEST_F(TapCircleTest, ItHidesWhenTheActiveSceneChangesAndStillRetires) {
  engine::Scene& next = world.CreateScene("MainMenu");
  engine::Ref<engine::GameObject> ripple(MakeRipple(1.0f, 0.0f, 0.0f));
  world.Step();
  ASSERT_TRUE(ripple->ActiveSelf());
  // Nothing steps between the change and the check, so the hiding has to happen inside
  // SetActiveScene.
  ASSERT_TRUE(scenes.SetActiveScene(next));
  EXPECT_FALSE(ripple->ActiveSelf());
  // 1 s after its first frame: 30 frames on.
  EXPECT_EQ(FramesUntilGone(world, ripple), 30);
}

// Listening starts with the first frame, so a ripple that has not had one misses the change.
TEST_F(TapCircleTest, BeforeItsFirstFrameASceneChangeLeavesItShown) {
  engine::Scene& next = world.CreateScene("MainMenu");
  engine::GameObject& ripple = MakeRipple(1.0f, 0.0f, 0.0f);
  ASSERT_TRUE(scenes.SetActiveScene(next));
  EXPECT_TRUE(ripple.ActiveSelf());
}

TEST_F(TapCircleTest, RemovingOneRippleLeavesTheOthersListening) {
  engine::Scene& next = world.CreateScene("MainMenu");
  engine::Scene& after = world.CreateScene("Stage");
  engine::GameObject& other = MakeRipple(1.0f, 0.0f, 0.0f);
  // A lifetime of 0 removes this one in its first frame. The other has 1 s, so it outlives the two
  // steps and its plain reference stays valid.
  engine::Ref<engine::GameObject> early(MakeRipple(0.0f, 0.0f, 0.0f));
  world.Step();
  world.Step();
  ASSERT_FALSE(early);
  ASSERT_TRUE(scenes.SetActiveScene(next));
  // The first change hid this ripple; unless it is shown again, the last check would pass without
  // the second change being heard.
  other.SetActive(true);
  ASSERT_TRUE(scenes.SetActiveScene(after));
  EXPECT_FALSE(other.ActiveSelf()) << "the remaining ripple still hears every change";
}

TEST_F(TapCircleTest, WithoutASpriteRendererItSaysSoAndRetiresAtOnce) {
  // Opened before the component is added, so the message is caught whether it is logged then or in
  // the first frame.
  engine::ScopedLogCapture log;
  engine::GameObject& ripple = world.CreateGameObject("Ripple");
  ripple.AddComponent<TapCircle>();
  engine::Ref<engine::GameObject> ref(ripple);
  EXPECT_EQ(FramesUntilGone(world, ref), 1);
  EXPECT_TRUE(log.Contains("\"Ripple\" has no sprite renderer"));
}

}  // namespace
}  // namespace game
