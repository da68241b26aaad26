/*
 * Draws a closed and an open dropdown through UiDrawer and checks where their pieces land in the
 * Ui layer. The fixture builds a control with three options and, on a later canvas, a wide cover
 * panel, so a test can tell whether the opened list is drawn after everything else. Draw() refills
 * the shared list_, so items taken from it are to be read before the next Draw().
 */
#include "app/render/DropdownDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/render/UiDrawer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using test::ItemsOn;

class DropdownDrawerTest : public test::UiTestScene {
 protected:
  void SetUp() override {
    UiTestScene::SetUp();
    engine::Canvas& canvas = MakeCanvas("Canvas");
    // The control spans x 100..220 and y 280..320; the rows expected below are measured from these
    // edges.
    engine::GameObject& control = Rect("Stage", canvas.GetGameObject(), {100, 280, 120, 40});
    control.AddComponent<engine::Image>();
    dropdown = &control.AddComponent<engine::Dropdown>();
    dropdown->SetOptions({"0", "1", "2"});
    dropdown->SetValue(1);
    // A later canvas, drawn over the first.
    engine::Canvas& top = MakeCanvas("Top", 5);
    // The cover reaches up to y 200 and so overlaps the lowest row of the open list, which hangs
    // from 280 down to 160.
    Rect("Cover", top.GetGameObject(), {0, 0, 640, 200})
        .AddComponent<engine::Image>()
        .SetColor(engine::Color::FromRgba8(10, 10, 10));
    world.Step();
  }
  const DrawList& Draw() {
    list_.Reset(kWidth, kHeight);
    UiDrawer().Draw(world, list_, 1.0f, atlas.get(), nullptr);
    list_.Sort();
    return list_;
  }

  engine::Dropdown* dropdown = nullptr;
  DrawList list_;
};

TEST_F(DropdownDrawerTest, AClosedOneShowsItsArrowAndNoList) {
  const auto items = ItemsOn(Draw(), DrawLayer::Ui);
  EXPECT_TRUE(GlyphsOf(list_, items).empty());
  const engine::Rect all = Bounds(list_, items);
  EXPECT_GE(all.yMin(), 0.0f);  // the cover canvas
  // Nothing of the drop-down below its control.
  std::vector<const DrawItem*> first(items.begin(), items.end() - 1);
  // The last item is the cover on the higher canvas. Without it only the control's own items
  // remain, and they may reach at most 2 pixels below its lower edge at 280.
  EXPECT_GE(Bounds(list_, first).yMin(), 280.0f - 2.0f);
}

TEST_F(DropdownDrawerTest, AnOpenOneHangsItsOptionsBelowOverEveryCanvas) {
  dropdown->Show();
  const auto items = ItemsOn(Draw(), DrawLayer::Ui);
  const auto glyphs = GlyphsOf(list_, items);
  ASSERT_EQ(glyphs.size(), 3u);
  // One row a control high per option, top down, each text inside its row.
  for (int i = 0; i < 3; ++i) {
    // Option 0 gets y 240..280, option 1 gets 200..240 and option 2 gets 160..200.
    const engine::Rect row{100.0f, 240.0f - 40.0f * i, 120.0f, 40.0f};
    EXPECT_TRUE(row.Contains(glyphs[i].screen.center())) << "option " << i;
  }
  // The list is drawn after the cover canvas's panel.
  auto cover = std::find_if(items.begin(), items.end(), [&](const DrawItem* item) {
    // Width tells the cover apart: it is 640 wide, while the control and its rows are 120.
    return Bounds(list_, {item}).width > 600.0f;
  });
  ASSERT_NE(cover, items.end());
  const std::vector<const DrawItem*> after(cover + 1, items.end());
  ASSERT_FALSE(after.empty());
  const engine::Rect list = Bounds(list_, after);
  // Three rows of 40 below the control's edge at 280 end at 160; the 4 pixels leave room for a
  // border.
  EXPECT_NEAR(list.yMin(), 160.0f, 4.0f);
  EXPECT_NEAR(list.yMax(), 280.0f, 4.0f);
}

}  // namespace
}  // namespace app
