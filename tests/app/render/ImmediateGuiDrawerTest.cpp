/*
 * Draws the labels of immediate GUI passes and checks where they stand on the screen. Each label
 * gives two items in the Gui layer, first a strip and then its text, which is why the tests pick
 * items in pairs. Draw() runs the drawer alone at a chosen pixel scale; the last test goes through
 * FrameRenderer instead, to see that a whole frame includes the labels.
 */
#include "app/render/ImmediateGuiDrawer.h"

#include <gtest/gtest.h>

#include "app/render/FrameRenderer.h"
#include "engine/ui/ImmediateGui.h"
#include "game/devtools/Develop.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using test::ItemsOn;

class ImmediateGuiDrawerTest : public test::UiTestScene {
 protected:
  const DrawList& Draw(float pixelScale) {
    // The list is sized in output pixels, so at scale 2 it is twice the screen in each direction.
    list_.Reset(static_cast<int>(kWidth * pixelScale), static_cast<int>(kHeight * pixelScale));
    ImmediateGuiDrawer().Draw(world, list_, pixelScale, atlas.get());
    list_.Sort();
    return list_;
  }
  DrawList list_;
};

TEST_F(ImmediateGuiDrawerTest, TheFrameRateShowsAtTheTopLeftOverEverything) {
  world.CreateGameObject("Develop").AddComponent<game::Develop>();
  // Steps of 0.04 seconds make 1 / 0.04 = 25 frames a second, the value the label shows.
  for (int i = 0; i < 5; ++i) world.Step(0.04f);

  const DrawList& list = Draw(2.0f);
  const auto items = ItemsOn(list, DrawLayer::Gui);
  ASSERT_EQ(items.size(), 2u);  // the strip, then the text
  EXPECT_EQ(&list.Items().back(), items.back());
  const auto glyphs = GlyphsOf(list, {items[1]});
  ASSERT_EQ(glyphs.size(), 9u);  // "FPS: 25.00" without its space
  const engine::Rect text = Bounds(list, {items[1]});
  const engine::Rect strip = Bounds(list, {items[0]});
  // Output pixels: twice the screen's, the origin at the bottom left.
  EXPECT_LT(strip.xMin(), text.xMin());
  // One factor of 2 is the pixel scale and the other is slack: the text starts within two margins
  // of the left edge, and its top lies within two text heights of the upper one.
  EXPECT_LT(text.xMin(), 2.0f * 2.0f * ImmediateGuiDrawer::kMargin);
  EXPECT_GT(text.yMax(), 2.0f * kHeight - 2.0f * 2.0f * ImmediateGuiDrawer::kTextPixels);
  EXPECT_LE(text.yMax(), strip.yMax());
  EXPECT_LT(text.xMax(), strip.xMax() + 1.0f);
  EXPECT_LT(text.xMax(), 2.0f * 200.0f);
}

// Does nothing itself; it is the owner that a pass is registered under.
class Lines : public engine::Component {};

TEST_F(ImmediateGuiDrawerTest, LabelsOfOnePassStandInRowsDownwards) {
  engine::GameObject& owner = world.CreateGameObject("Owner");
  world.Service<engine::ImmediateGui>().AddPass(owner.AddComponent<Lines>(),
                                                [](engine::ImmediateGui& gui) {
                                                  gui.Label("A");
                                                  gui.Label("B");
                                                });
  const DrawList& list = Draw(1.0f);
  const auto items = ItemsOn(list, DrawLayer::Gui);
  // Two labels with two items each: the strip and text of A at 0 and 1, those of B at 2 and 3.
  ASSERT_EQ(items.size(), 4u);
  const engine::Rect first = Bounds(list, {items[1]});
  const engine::Rect second = Bounds(list, {items[3]});
  EXPECT_NEAR(first.xMin(), second.xMin(), 1.0f);
  // y grows upwards, so the second row lies lower when its top is below the bottom of the first.
  EXPECT_LT(second.yMax(), first.yMin());

  // The pass stays registered, but it draws nothing while its owner is inactive.
  owner.SetActive(false);
  EXPECT_TRUE(ItemsOn(Draw(1.0f), DrawLayer::Gui).empty());
}

TEST_F(ImmediateGuiDrawerTest, TheRendererDrawsTheLabelsWithTheFrame) {
  world.CreateGameObject("Develop").AddComponent<game::Develop>();
  world.Step();
  FrameRenderer renderer(atlas);
  const DrawList& list = renderer.Build(world, kWidth, kHeight, 1.0f);
  const auto items = ItemsOn(list, DrawLayer::Gui);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(GlyphsOf(list, {items[1]}).size(), 8u);  // "FPS: 0.00" without its space
}

}  // namespace
}  // namespace app
