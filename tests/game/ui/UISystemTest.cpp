/*
 * Drives the screen fades, the replay finger markers and the tap ripples of the UI system. The
 * fixture serves two small prefabs from memory, registers them as assets, creates the singletons
 * and steps the world once, since the system is set up only after that step. The tests then
 * advance time by stepping the world and read the results from the canvas's children.
 */
#include "game/ui/UISystem.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"

namespace game {
namespace {

class UISystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<engine::MemoryContentSource>();
    // The order of the children matters: Finger0 to Finger3 come first, so a marker's index is
    // also its child index on the canvas. The fade panel starts inactive and fully transparent.
    files->Add("Prefabs/UISystem.prefab.json", R"({"root": {"name": "UISystem",
        "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
        "children": [{"name": "Finger0", "active": false}, {"name": "Finger1", "active": false},
                     {"name": "Finger2", "active": false}, {"name": "Finger3", "active": false},
                     {"name": "FadePanel", "active": false, "components": [{"type": "RectTransform"},
                        {"type": "Image", "fields": {"color": [1, 1, 1, 0]}}]}]}})");
    files->Add("Prefabs/EffectTapRipple.prefab.json", R"({"root": {"name": "EffectTapRipple"}})");
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    ASSERT_TRUE(
        assets.AddEntry({"UISystem", "prefab", "Prefabs/UISystem.prefab.json", {}, {}}).Ok());
    ASSERT_TRUE(
        assets
            .AddEntry({"EffectTapRipple", "prefab", "Prefabs/EffectTapRipple.prefab.json", {}, {}})
            .Ok());
    ResourceLoader::Create();
    InputUtility::Create();
    UISystem::Create();
    ui = UISystem::Get();
    EXPECT_FALSE(ui->IsSetuped());
    world.Step();
    ASSERT_TRUE(ui->IsSetuped());
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world;
  UISystem* ui = nullptr;
};

TEST_F(UISystemTest, AFadeInContinuesFromTheFadeOutsOpacityAndThenGivesTheTouchesBack) {
  ui->FadeOut(1.0f);
  EXPECT_TRUE(ui->FadePanel()->ActiveSelf());
  Steps(15);
  // At 30 frames a second, 15 steps are half of the one-second fade, where a circular ease-in
  // gives 1 - sqrt(1 - 0.25), about 0.13.
  const float reached = ui->FadePanelImage()->Alpha();
  EXPECT_GT(reached, 0.0f);
  EXPECT_LT(reached, 0.5f);  // circular ease-in: slow start
  auto fadeIn = ui->FadeIn(1.0f);
  world.Step();
  // The two bounds rule out a jump: a fade in that started from full opacity would still be above
  // the reached value, and one that started from zero would fall below half of it.
  EXPECT_LT(ui->FadePanelImage()->Alpha(), reached);
  EXPECT_GT(ui->FadePanelImage()->Alpha(), reached * 0.5f);
  Steps(30);
  EXPECT_FLOAT_EQ(ui->FadePanelImage()->Alpha(), 0.0f);
  EXPECT_FALSE(ui->FadePanel()->ActiveSelf());
  EXPECT_FALSE(fadeIn->IsActive());
}

// Starts from one rate below 30 and one above it, so a mere upper or lower limit would not pass.
// No step runs in between: the call itself sets the rate.
TEST_F(UISystemTest, EveryFadeRestoresThirtyFramesPerSecond) {
  world.SetTargetFrameRate(15);
  ui->FadeIn(0.5f);
  EXPECT_EQ(world.GetTime().targetFrameRate, 30);
  world.SetTargetFrameRate(60);
  ui->FadeOut(0.5f);
  EXPECT_EQ(world.GetTime().targetFrameRate, 30);
}

TEST_F(UISystemTest, ReplayFingerMarkersFollowTheIndex) {
  ui->ShowReplayFinger(2, {100, 50, 0});
  EXPECT_TRUE(ui->Canvas()->GetTransform().GetChild(2).GetGameObject().ActiveSelf());
  // One past the last marker; the child at that index is the fade panel.
  ui->ShowReplayFinger(4, {100, 50, 0});  // no such marker: nothing
  ui->ShowReplayFinger(-1, {100, 50, 0});
  ui->HideReplayFinger(2);
  EXPECT_FALSE(ui->Canvas()->GetTransform().GetChild(2).GetGameObject().ActiveSelf());
}

TEST_F(UISystemTest, EveryNewTouchGetsARippleUnlessTheTouchesAreHeld) {
  auto& device = world.Service<engine::TouchDevice>();
  device.Press(0, {10, 10});
  device.Press(1, {20, 20});
  Steps(2);
  auto ripples = [&] {
    int n = 0;
    for (int i = 0; i < ui->Canvas()->GetTransform().ChildCount(); ++i) {
      if (ui->Canvas()->GetTransform().GetChild(i).GetGameObject().Name() == "EffectTapRipple") ++n;
    }
    return n;
  };
  EXPECT_EQ(ripples(), 2);
  auto& holder = world.CreateGameObject("balloon");
  InputUtility::Get()->PushExclusive(holder);
  // Fingers 0 and 1 are still down here, so an unchanged count of two also shows that a touch that
  // stays down gets no second ripple.
  device.Press(2, {30, 30});
  Steps(2);
  EXPECT_EQ(ripples(), 2);
}

}  // namespace
}  // namespace game
