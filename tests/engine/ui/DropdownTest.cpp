/*
 * Drives a Dropdown through its setters and through simulated touches, and checks its value, its
 * caption, whether it is open and which changes it announces. The fixture builds a world, a 1280 x
 * 720 canvas and one drop-down with three options; its subscription fills changes, which the tests
 * compare with the announcements they expect. Touches are set on the TouchDevice and reach the UI
 * when the world steps, so a tap takes effect only through world.Step().
 */
#include "engine/ui/Dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// A 200 x 40 drop-down centred at (640, 600) on a pixel canvas: its list rows are
// 40 high below y 580.
class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    GameObject& go =
        test::MakeBox(canvas.GetGameObject(), "Dropdown", {0, 240}, {200, 40}).GetGameObject();
    go.AddComponent<Image>();
    dropdown = &go.AddComponent<Dropdown>();
    GameObject& label = world.CreateGameObject("Label");
    label.GetTransform().SetParent(&go.GetTransform(), false);
    caption = &label.AddComponent<Text>();
    // Keeps the label out of hit tests, so a touch on the box finds the box's own Image.
    caption->raycastTarget = false;
    dropdown->captionText = caption;
    dropdown->SetOptions({"Episode 0", "Episode 1", "Episode 2"});
    // Subscribed after SetOptions, so changes holds only what a test itself causes.
    dropdown->OnValueChangedAsObservable().Subscribe([this](int v) { changes.push_back(v); });
  }

  // Pressing and lifting take one frame each, so the UI sees a press first and a release after it.
  void Tap(Vector2 at) {
    touch.Press(0, at);
    world.Step();
    touch.Release(0);
    world.Step();
  }

  World world;
  Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
  TouchDevice& touch = world.Service<TouchDevice>();
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int> changes;
};

// The second SetValue(2) and the clamped 9 both leave the value at 2, so neither is announced.
// SetValueWithoutNotify moves the caption but adds nothing to changes.
TEST_F(DropdownTest, ChangingTheValueIsAnnouncedOnceAndShownInTheCaption) {
  EXPECT_EQ(caption->GetText(), "Episode 0");
  dropdown->SetValue(2);
  dropdown->SetValue(2);
  EXPECT_EQ(caption->GetText(), "Episode 2");
  dropdown->SetValue(9);  // clamped: already the last
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->GetText(), "Episode 1");
  EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(DropdownTest, FewerOptionsKeepTheValueInRange) {
  dropdown->SetValue(2);
  // Index 2 no longer exists, so the value drops to 0, and this forced move is announced like a
  // chosen one.
  dropdown->SetOptions({"Only"});
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(caption->GetText(), "");
}

TEST_F(DropdownTest, AClickOpensTheListAndAnOptionPicksAndCloses) {
  Tap({640, 600});
  ASSERT_TRUE(dropdown->IsExpanded());
  // Row 0 spans y 580 to 540, row 1 reaches down to 500 and row 2 to 460, so y 450 belongs to
  // none.
  EXPECT_EQ(dropdown->OptionIndexAt({640, 560}), 0);
  EXPECT_EQ(dropdown->OptionIndexAt({640, 480}), 2);
  EXPECT_EQ(dropdown->OptionIndexAt({640, 450}), -1);  // below the last row
  EXPECT_TRUE(world.Service<EventSystem>().IsPointerOverUI({640, 480}));
  Tap({640, 480});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_FALSE(world.Service<EventSystem>().IsPointerOverUI({640, 480}));
}

// The button is a later sibling of the drop-down and covers y 470 to 570, so by sibling order
// alone it would take the tap on row 1.
TEST_F(DropdownTest, AnOpenListLiesAboveOtherButtons) {
  GameObject& go =
      test::MakeBox(canvas.GetGameObject(), "Under", {0, 160}, {300, 100}).GetGameObject();
  go.AddComponent<Image>();
  int clicks = 0;
  go.AddComponent<Button>().OnClickAsObservable().Subscribe([&] { ++clicks; });
  Tap({640, 600});
  Tap({640, 520});  // row 1, over the button
  EXPECT_EQ(dropdown->Value(), 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DropdownTest, ATapElsewhereOnlyClosesTheList) {
  GameObject& go =
      test::MakeBox(canvas.GetGameObject(), "Other", {0, -200}, {100, 100}).GetGameObject();
  go.AddComponent<Image>();
  int clicks = 0;
  go.AddComponent<Button>().OnClickAsObservable().Subscribe([&] { ++clicks; });
  Tap({640, 600});
  Tap({640, 160});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(changes.empty());
  Tap({640, 160});  // closed now: the button gets it
  EXPECT_EQ(clicks, 1);
}

TEST_F(DropdownTest, AClickOnTheOpenDropdownClosesIt) {
  Tap({640, 600});
  Tap({640, 600});
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, ANonInteractableDropdownStaysClosed) {
  dropdown->SetInteractable(false);
  Tap({640, 600});
  EXPECT_FALSE(dropdown->IsExpanded());
  // Show() refuses as well, so the lock holds for calls from code and not just for touches.
  dropdown->Show();
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(DropdownTest, OpeningAnotherClosesTheFirst) {
  // It needs no Image, since it is opened by Show() and not by a touch.
  GameObject& go =
      test::MakeBox(canvas.GetGameObject(), "Second", {-400, 240}, {200, 40}).GetGameObject();
  Dropdown& second = go.AddComponent<Dropdown>();
  dropdown->Show();
  second.Show();
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_TRUE(second.IsExpanded());
  EXPECT_EQ(world.Service<EventSystem>().ExpandedDropdown(), &second);
}

}  // namespace
}  // namespace engine
