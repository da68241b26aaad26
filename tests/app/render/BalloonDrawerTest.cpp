/*
 * Builds a balloon card with a tail, or an arrow alone, on a canvas, draws it through UiDrawer and
 * checks the screen rectangles of the resulting items. Each test steps the world before drawing.
 * The list is sorted before it is read, so an item's index tells what is painted under what.
 */
#include "app/render/BalloonDrawer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/render/UiDrawer.h"
#include "engine/ui/Image.h"
#include "game/story/BalloonArrow.h"
#include "game/story/BalloonTail.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using engine::Color;
using test::ItemsOn;

class BalloonDrawerTest : public test::UiTestScene {
 protected:
  // Starts from an empty list on each call. The returned pointers lead into list_, so use them
  // before the next call.
  std::vector<const DrawItem*> UiItems() {
    list_.Reset(kWidth, kHeight);
    UiDrawer().Draw(world, list_, 1.0f, nullptr, nullptr);
    list_.Sort();
    return ItemsOn(list_, DrawLayer::Ui);
  }
  DrawList list_;
};

struct TailCase {
  const char* name;
  // With the card at (200, 200), a tip of (60, -120) is (260, 80) on screen.
  engine::Vector2 tip;  // in the card's space: its bottom-left corner is the origin
  float alpha;
  size_t items;  // tail and card
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class BalloonTailTest : public BalloonDrawerTest, public ::testing::WithParamInterface<TailCase> {};

// A 300 x 100 card at (200, 200) on screen.
TEST_P(BalloonTailTest, PointsFromTheCardTowardItsTipUnderTheCard) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& card = Rect("Balloon", canvas.GetGameObject(), {200, 200, 300, 100});
  card.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, GetParam().alpha});
  card.AddComponent<game::BalloonTail>().SetTip(GetParam().tip);
  world.Step();
  const auto items = UiItems();
  ASSERT_EQ(items.size(), GetParam().items);
  // The checks below need both items; the other cases end with the count.
  if (items.size() < 2) return;
  const engine::Rect tail = Bounds(list_, {items[0]});
  const engine::Rect body = Bounds(list_, {items[1]});
  // Finding the card second shows that the tail is painted before it, and so lies under it.
  EXPECT_NEAR(body.yMin(), 200.0f, 1.5f);
  // From inside the card, down and to the left toward (260, 80), stopping short of it.
  EXPECT_LT(tail.yMin(), 200.0f - 40.0f);
  // With the check above, the tail's low end lies between 80 and 160.
  EXPECT_GT(tail.yMin(), 80.0f);
  // The card's middle is at x = 200 + 150 = 350, so the tail must reach left of it.
  EXPECT_LT(tail.xMin(), 350.0f);
  EXPECT_GT(tail.yMax(), 200.0f);
}

// A tip inside the card leaves no tail to show, and a card with zero alpha hides its tail as well.
INSTANTIATE_TEST_SUITE_P(Cases, BalloonTailTest,
                         ::testing::Values(TailCase{"TipBelowLeft", {60.0f, -120.0f}, 1.0f, 2},
                                           TailCase{"TipBehindTheCard", {150.0f, 60.0f}, 1.0f, 1},
                                           TailCase{"ClearCard", {60.0f, -120.0f}, 0.0f, 0}),
                         [](const ::testing::TestParamInfo<TailCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BalloonDrawerTest, TheArrowIsATrianglePointingDownInItsRectangle) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  Rect("Arrow", canvas.GetGameObject(), {500, 100, 40, 30}).AddComponent<game::BalloonArrow>();
  world.Step();
  const auto items = UiItems();
  ASSERT_EQ(items.size(), 1u);
  const engine::Rect arrow = Bounds(list_, items);
  // The item must fill the rectangle to within 2 pixels: x from 500 to 540, y from 100 to 130.
  EXPECT_NEAR(arrow.xMin(), 500.0f, 2.0f);
  EXPECT_NEAR(arrow.xMax(), 540.0f, 2.0f);
  EXPECT_NEAR(arrow.yMin(), 100.0f, 2.0f);
  EXPECT_NEAR(arrow.yMax(), 130.0f, 2.0f);
}

}  // namespace
}  // namespace app
