/*
 * Checks how a moving finger becomes a drag: when the drag begins, which positions and deltas its
 * handler receives, and who gets the finger when a button lies under it. The tests set touches on
 * the TouchDevice and step the world; the resulting calls land in the RecordingDrag on the panel,
 * which keeps them for comparison afterwards. The button is a child of the panel, so one touch can
 * end either as a click or as a drag of the panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

struct DragRecord {
  std::string kind;  // "begin", "drag", "end"
  PointerEventData event;
};

// Takes every drag it is offered (unless told not to) and writes down what it gets.
class RecordingDrag final : public DragHandler {
 public:
  // Read anew at each offer, so a test can change the answer while a finger is down.
  bool accepts = true;
  std::vector<DragRecord> records;

  bool AcceptsDrag(const PointerEventData&) const override { return accepts; }
  void OnBeginDrag(const PointerEventData& e) override { records.push_back({"begin", e}); }
  void OnDrag(const PointerEventData& e) override { records.push_back({"drag", e}); }
  void OnEndDrag(const PointerEventData& e) override { records.push_back({"end", e}); }
  std::string TypeName() const override { return "RecordingDrag"; }
};

// A 600 x 400 panel in the middle of a 1280 x 720 pixel canvas that takes drags, with a
// button on it.
class EventSystemDragTest : public ::testing::Test {
 protected:
  EventSystemDragTest() {
    GameObject& go =
        test::MakeBox(canvas.GetGameObject(), "Panel", {0, 0}, {600, 400}).GetGameObject();
    // Gives the panel a graphic that a touch can hit.
    go.AddComponent<Image>();
    drag = &go.AddComponent<RecordingDrag>();
    GameObject& b = test::MakeBox(go, "Button", {0, 0}, {100, 100}).GetGameObject();
    b.AddComponent<Image>();
    b.AddComponent<Button>().OnClickAsObservable().Subscribe([this] { ++clicks; });
  }

  void Step(int finger, Vector2 at) {
    touch.MoveTo(finger, at);
    world.Step();
  }

  int clicks = 0;
  World world;
  Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
  TouchDevice& touch = world.Service<TouchDevice>();
  EventSystem& events = world.Service<EventSystem>();
  RecordingDrag* drag = nullptr;
};

TEST_F(EventSystemDragTest, AFingerThatMovesFarEnoughIsDraggedWithItsPositionsAndDeltas) {
  // This point is on the panel, which spans x 340 to 940, but left of the button at 590 to 690.
  touch.Press(0, {500, 360});
  world.Step();
  Step(0, {494, 360});  // under the threshold: still a press
  EXPECT_TRUE(drag->records.empty());
  Step(0, {485, 362});
  Step(0, {485, 362});  // resting: no drag event
  Step(0, {470, 366});
  touch.Release(0);
  world.Step();

  ASSERT_EQ(drag->records.size(), 3u);
  EXPECT_EQ(drag->records[0].kind, "begin");
  test::ExpectNear(drag->records[0].event.position, {485, 362});
  test::ExpectNear(drag->records[0].event.pressPosition, {500, 360});
  // The first delta counts from the press: 485 - 500 = -15. Measured from the previous frame it
  // would be -9, and the 6 pixels moved below the threshold would be lost.
  test::ExpectNear(drag->records[0].event.delta, {-15, 2});
  EXPECT_EQ(drag->records[1].kind, "drag");
  // Later deltas count from the last position: 470 - 485 = -15 and 366 - 362 = 4.
  test::ExpectNear(drag->records[1].event.delta, {-15, 4});
  EXPECT_EQ(drag->records[2].kind, "end");
  test::ExpectNear(drag->records[2].event.position, {470, 366});
  test::ExpectNear(drag->records[2].event.delta, {0, 0});
}

TEST_F(EventSystemDragTest, ADragThatStartsOnAButtonTakesTheFingerFromIt) {
  touch.Press(0, {640, 360});
  world.Step();
  // Both moves stay within the button's x 590 to 690, so the missing click is due to the drag and
  // not to lifting outside.
  Step(0, {660, 360});
  Step(0, {645, 360});  // back over the button
  touch.Release(0);
  world.Step();
  EXPECT_EQ(clicks, 0);
  ASSERT_FALSE(drag->records.empty());
  EXPECT_EQ(drag->records.back().kind, "end");
}

TEST_F(EventSystemDragTest, ARefusedDragStaysATap) {
  drag->accepts = false;
  touch.Press(0, {640, 360});
  world.Step();
  // 20 pixels pass the threshold, so the handler is asked here and declines.
  Step(0, {660, 360});
  Step(0, {645, 360});
  touch.Release(0);
  world.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(drag->records.empty());
  // Offered once per touch: accepting later does not take a finger that is already a tap.
  touch.Press(0, {640, 360});
  world.Step();
  Step(0, {660, 360});
  drag->accepts = true;
  Step(0, {700, 360});
  touch.Release(0);
  world.Step();
  EXPECT_TRUE(drag->records.empty());
}

TEST_F(EventSystemDragTest, ACancelledDragEndsWhereTheFingerLastWasWithoutAFling) {
  touch.Press(1, {500, 360});
  world.Step();
  Step(1, {460, 360});
  // A drag that has begun gets its end event even without a lift, so a handler can rely on the
  // pair.
  touch.Cancel(1);
  world.Step();
  ASSERT_EQ(drag->records.size(), 2u);
  EXPECT_EQ(drag->records[1].kind, "end");
  test::ExpectNear(drag->records[1].event.position, {460, 360});
  test::ExpectNear(drag->records[1].event.delta, {0, 0});
  EXPECT_EQ(drag->records[1].event.fingerId, 1);
}

TEST_F(EventSystemDragTest, ATouchBesideThePanelIsNoDrag) {
  // Both points lie under the panel's lower edge at y 160, so the 200 pixel move meets no handler.
  touch.Press(0, {100, 100});
  world.Step();
  Step(0, {300, 100});
  touch.Release(0);
  world.Step();
  EXPECT_TRUE(drag->records.empty());
}

}  // namespace
}  // namespace engine
