/*
 * Checks which UI object a touch reaches and what a button reports about it, from hit order across
 * siblings and canvases to locked, hidden, cancelled and multi-finger presses. A test places
 * buttons by screen position, attaches a Record to each one it follows through Watch(), sets
 * touches on the TouchDevice and steps the world. The button streams then fill the records, whose
 * counts show who got the press, the release and the click. Some tests also ask the EventSystem
 * directly, which needs no touch and no frame.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// What one watched button has reported so far. The stage of each click and the finger of each
// press are kept in order of arrival; completed turns true when the click stream ends.
struct Record {
  int presses = 0;
  int releases = 0;
  int clicks = 0;
  std::vector<FrameStage> clickStages;
  std::vector<int> pressFingers;
  bool completed = false;
};

// A 1280 x 720 overlay canvas of one unit per pixel; buttons are placed by their centre
// in screen pixels.
class EventSystemTest : public ::testing::Test {
 protected:
  // Turns a screen position into the offset from the parent's centre that test::MakeBox takes. On
  // the canvas itself (200, 360) becomes (-440, 0). With a parent, its world position is
  // subtracted instead, which works because this canvas has one unit per pixel.
  GameObject& MakeBox(const char* name, Vector2 screenCenter, Vector2 size,
                      GameObject* parent = nullptr) {
    GameObject& under = parent ? *parent : canvas.GetGameObject();
    const Vector2 origin =
        parent ? Vector2{parent->GetTransform().Position().x, parent->GetTransform().Position().y}
               : Vector2{640.0f, 360.0f};
    return test::MakeBox(under, name, screenCenter - origin, size).GetGameObject();
  }

  Button& MakeButton(const char* name, Vector2 screenCenter, Vector2 size = {100.0f, 100.0f},
                     GameObject* parent = nullptr) {
    GameObject& go = MakeBox(name, screenCenter, size, parent);
    // Without a graphic there would be nothing for a raycast to hit, and the button would get no
    // touches.
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
  }

  // Counts a button's events into a new record. The callbacks hold a reference to that record, so
  // the container must not move its elements: a deque keeps them in place on emplace_back, where a
  // growing vector would not.
  Record& Watch(Button& button) {
    Record& r = records.emplace_back();
    World* w = &world;
    button.OnPressAsObservable().Subscribe([&r](const PointerEventData& e) {
      ++r.presses;
      r.pressFingers.push_back(e.fingerId);
    });
    button.OnReleaseAsObservable().Subscribe([&r](const PointerEventData&) { ++r.releases; });
    button.OnClickAsObservable().Subscribe(
        [&r, w] {
          ++r.clicks;
          r.clickStages.push_back(w->CurrentStage());
        },
        [&r] { r.completed = true; });
    return r;
  }

  // One frame for the press and one for the release; the click, if there is one, has arrived on
  // return.
  void Tap(Vector2 at, int finger = 0) {
    touch.Press(finger, at);
    world.Step();
    touch.Release(finger);
    world.Step();
  }

  std::deque<Record> records;  // outlives the world: buttons complete their streams at teardown
  World world;
  Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
  TouchDevice& touch = world.Service<TouchDevice>();
  EventSystem& events = world.Service<EventSystem>();
};

TEST_F(EventSystemTest, ATapPressesThenReleasesAndClicksBeforeTheFramesUpdate) {
  // The press at (650, 370) is off centre but inside the button, which spans 590 to 690 by 310 to
  // 410.
  Record& r = Watch(MakeButton("Button", {640, 360}));
  touch.Press(0, {650, 370});
  world.Step();
  EXPECT_EQ(r.presses, 1);
  EXPECT_EQ(r.releases, 0);
  EXPECT_EQ(r.clicks, 0);
  world.Step();  // held
  EXPECT_EQ(r.presses, 1);
  touch.Release(0);
  world.Step();
  EXPECT_EQ(r.releases, 1);
  EXPECT_EQ(r.clicks, 1);
  // The click handler runs during the Input stage, so code in the same frame's update already sees
  // its effect.
  EXPECT_EQ(r.clickStages, std::vector<FrameStage>{FrameStage::Input});
}

TEST_F(EventSystemTest, ATapBesideTheButtonDoesNothing) {
  Record& r = Watch(MakeButton("Button", {640, 360}));
  // The right edge is at x 690, so this tap misses by 10 pixels.
  Tap({700, 360});
  EXPECT_EQ(r.presses + r.releases + r.clicks, 0);
}

TEST_F(EventSystemTest, TheLaterSiblingIsOnTop) {
  Button& below = MakeButton("Below", {640, 360});
  Button& above = MakeButton("Above", {660, 360});
  Record& rb = Watch(below);
  Record& ra = Watch(above);
  // x 650 lies in the overlap: Below spans 590 to 690 and Above 610 to 710.
  Tap({650, 360});
  EXPECT_EQ(ra.clicks, 1);
  EXPECT_EQ(rb.presses, 0);
  EXPECT_EQ(events.RaycastAll({650, 360}).size(), 2u);
  // RaycastAll lists both hits with the topmost first.
  EXPECT_EQ(events.RaycastAll({650, 360}).front().graphic.Get(), above.GetComponent<Image>());

  // Now Above is drawn first and lies underneath, so the same tap goes to the other button.
  above.GetTransform().SetAsFirstSibling();
  Tap({650, 360});
  EXPECT_EQ(rb.clicks, 1);
  EXPECT_EQ(ra.clicks, 1);
}

TEST_F(EventSystemTest, AHigherSortingOrderCanvasIsOnTop) {
  Record& first = Watch(MakeButton("First", {640, 360}));
  Canvas& later = test::MakePixelCanvas(world, 1280, 720, "Later");
  // This canvas was created second, yet the negative order puts it under the first. Raising it to
  // 1 turns the result round, so the order decides and not the time of creation.
  later.sortingOrder = -1;
  GameObject& go = test::MakeBox(later.GetGameObject(), "Second", {}, {100, 100}).GetGameObject();
  go.AddComponent<Image>();
  Record& second = Watch(go.AddComponent<Button>());
  Tap({640, 360});
  EXPECT_EQ(first.clicks, 1);
  EXPECT_EQ(second.clicks, 0);
  later.sortingOrder = 1;
  Tap({640, 360});
  EXPECT_EQ(first.clicks, 1);
  EXPECT_EQ(second.clicks, 1);
}

// The button that was pressed keeps the touch until it ends: A gets the release although the
// finger is over B, and B hears nothing at all.
TEST_F(EventSystemTest, LiftingOffTheButtonReleasesWithoutAClick) {
  Button& a = MakeButton("A", {200, 360});
  Button& b = MakeButton("B", {600, 360});
  Record& ra = Watch(a);
  Record& rb = Watch(b);
  touch.Press(0, {200, 360});
  world.Step();
  EXPECT_TRUE(a.IsPressed());
  touch.MoveTo(0, {600, 360});
  world.Step();
  touch.Release(0);
  world.Step();
  EXPECT_FALSE(a.IsPressed());
  EXPECT_EQ(ra.releases, 1);
  EXPECT_EQ(ra.clicks, 0);
  EXPECT_EQ(rb.presses + rb.releases + rb.clicks, 0);
}

TEST_F(EventSystemTest, SlidingOffAndBackOnStillClicks) {
  Record& r = Watch(MakeButton("A", {200, 360}));
  touch.Press(0, {200, 360});
  world.Step();
  touch.MoveTo(0, {900, 100});
  world.Step();
  // Only the place of the lift counts for the click. (210, 350) is inside A again, so the detour
  // to (900, 100) does no harm.
  touch.MoveTo(0, {210, 350});
  world.Step();
  touch.Release(0);
  world.Step();
  EXPECT_EQ(r.clicks, 1);
}

// The locked button is the later sibling and so on top. It still takes the hit, which is why
// SelectableAt names it and the button below stays untouched.
TEST_F(EventSystemTest, ANonInteractableButtonGetsNothingAndShieldsWhatIsBelow) {
  Record& below = Watch(MakeButton("Below", {640, 360}));
  Button& locked = MakeButton("Locked", {640, 360});
  Record& rl = Watch(locked);
  locked.SetInteractable(false);
  Tap({640, 360});
  EXPECT_EQ(rl.presses + rl.releases + rl.clicks, 0);
  EXPECT_EQ(below.presses, 0);
  EXPECT_EQ(events.SelectableAt({640, 360}), &locked);
}

TEST_F(EventSystemTest, AButtonMadeNonInteractableWhileHeldIsNotClicked) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  touch.Press(0, {640, 360});
  world.Step();
  button.SetInteractable(false);
  touch.Release(0);
  world.Step();
  EXPECT_EQ(r.presses, 1);
  // Once locked, the button does not even announce the release, though its pressed state is
  // cleared. Code that waits for a release to follow each press must allow for this.
  EXPECT_EQ(r.releases, 0);
  EXPECT_EQ(r.clicks, 0);
  EXPECT_FALSE(button.IsPressed());
}

TEST_F(EventSystemTest, AButtonHiddenWhileHeldIsNotClicked) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  touch.Press(0, {640, 360});
  world.Step();
  // Hidden between press and release; it is shown again only after the frame that handles the
  // lift, so the check covers a button that was inactive at that moment.
  button.GetGameObject().SetActive(false);
  touch.Release(0);
  world.Step();
  button.GetGameObject().SetActive(true);
  EXPECT_EQ(r.clicks, 0);
  EXPECT_FALSE(button.IsPressed());
}

// The button itself stays interactable. The lock comes from the group on its parent.
TEST_F(EventSystemTest, AButtonUnderANonInteractableGroupGetsNothing) {
  GameObject& panel = MakeBox("Panel", {640, 360}, {400, 400});
  panel.AddComponent<CanvasGroup>().SetInteractable(false);
  Record& r = Watch(MakeButton("Button", {640, 360}, {100, 100}, &panel));
  Tap({640, 360});
  EXPECT_EQ(r.presses + r.releases + r.clicks, 0);
}

// The panel is a later sibling that covers Below. With blocksRaycasts off, neither the panel's
// Image nor the button inside it can be hit, so the tap falls through; switching it on gives the
// same tap to Inside.
TEST_F(EventSystemTest, AGroupThatDoesNotBlockRaycastsLetsTouchesThrough) {
  Record& below = Watch(MakeButton("Below", {640, 360}));
  GameObject& panel = MakeBox("Panel", {640, 360}, {400, 400});
  panel.AddComponent<Image>();  // would swallow the touch if it blocked
  panel.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Record& inside = Watch(MakeButton("Inside", {640, 360}, {100, 100}, &panel));
  Tap({640, 360});
  EXPECT_EQ(below.clicks, 1);
  EXPECT_EQ(inside.presses, 0);
  EXPECT_FALSE(events.IsPointerOverUI({900, 360}));

  panel.GetComponent<CanvasGroup>()->blocksRaycasts = true;
  Tap({640, 360});
  EXPECT_EQ(inside.clicks, 1);
  EXPECT_EQ(below.clicks, 1);
}

// The cover has no button, yet its Image alone is enough to stop the touch. Clearing raycastTarget
// takes it out of the hit test while the object stays active.
TEST_F(EventSystemTest, AnImageOnTopSwallowsTouchesUnlessItIsNoRaycastTarget) {
  Record& r = Watch(MakeButton("Button", {640, 360}));
  GameObject& cover = MakeBox("Cover", {640, 360}, {1280, 720});
  Image& image = cover.AddComponent<Image>();
  Tap({640, 360});
  EXPECT_EQ(r.presses, 0);
  image.raycastTarget = false;
  Tap({640, 360});
  EXPECT_EQ(r.clicks, 1);
}

// The topmost hit is the label's Image, which is no button, so the press goes to the button above
// it in the hierarchy.
TEST_F(EventSystemTest, AGraphicInsideAButtonPressesTheButton) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  GameObject& label = MakeBox("Label", {640, 360}, {20, 20}, &button.GetGameObject());
  label.AddComponent<Image>();
  EXPECT_EQ(events.RaycastAll({640, 360}).front().graphic.Get(), label.GetComponent<Image>());
  Tap({640, 360});
  EXPECT_EQ(r.clicks, 1);
}

// Both presses arrive in one frame and are told apart by finger id. Lifting finger 1 clicks B
// while A remains held by finger 0.
TEST_F(EventSystemTest, FingersAreIndependent) {
  Button& a = MakeButton("A", {200, 360});
  Button& b = MakeButton("B", {600, 360});
  Record& ra = Watch(a);
  Record& rb = Watch(b);
  touch.Press(0, {200, 360});
  touch.Press(1, {600, 360});
  world.Step();
  EXPECT_EQ(ra.pressFingers, std::vector<int>{0});
  EXPECT_EQ(rb.pressFingers, std::vector<int>{1});
  touch.Release(1);
  world.Step();
  EXPECT_EQ(rb.clicks, 1);
  EXPECT_EQ(ra.clicks, 0);
  EXPECT_TRUE(a.IsPressed());
  touch.Release(0);
  world.Step();
  EXPECT_EQ(ra.clicks, 1);
}

TEST_F(EventSystemTest, TwoFingersOnOneButtonClickItTwice) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  touch.Press(0, {620, 360});
  touch.Press(2, {660, 360});
  world.Step();
  touch.Release(0);
  world.Step();
  // One finger is still down, so the button counts as pressed until the last one lifts, although
  // the first has already clicked.
  EXPECT_TRUE(button.IsPressed());
  touch.Release(2);
  world.Step();
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(r.presses, 2);
  EXPECT_EQ(r.clicks, 2);
}

TEST_F(EventSystemTest, ACancelledOrVanishedTouchReleasesWithoutAClick) {
  Record& r = Watch(MakeButton("Button", {640, 360}));
  touch.Press(0, {640, 360});
  world.Step();
  touch.Cancel(0);
  world.Step();
  EXPECT_EQ(r.releases, 1);
  EXPECT_EQ(r.clicks, 0);

  // Sets the frame's touch list directly. The empty list that follows makes finger 3 disappear
  // without an ended or cancelled phase, and the button must be released all the same.
  touch.SetNextFrameTouches({Touch{3, TouchPhase::Began, {640, 360}}});
  world.Step();
  touch.SetNextFrameTouches({});
  world.Step();
  EXPECT_EQ(r.presses, 2);
  EXPECT_EQ(r.releases, 2);
  EXPECT_EQ(r.clicks, 0);
}

// Both cases are checked with a direct query first; switching the object or the canvas back on
// makes the button hittable again.
TEST_F(EventSystemTest, InactiveObjectsAndDisabledCanvasesAreNotHit) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  button.GetGameObject().SetActive(false);
  EXPECT_FALSE(events.IsPointerOverUI({640, 360}));
  button.GetGameObject().SetActive(true);
  canvas.SetEnabled(false);
  EXPECT_FALSE(events.IsPointerOverUI({640, 360}));
  Tap({640, 360});
  EXPECT_EQ(r.presses, 0);
  canvas.SetEnabled(true);
  EXPECT_TRUE(events.IsPointerOverUI({640, 360}));
}

TEST_F(EventSystemTest, IsPointerOverUIAsksForRaycastTargetsOnly) {
  GameObject& box = MakeBox("Box", {100, 100}, {50, 50});
  Image& image = box.AddComponent<Image>();
  EXPECT_TRUE(events.IsPointerOverUI({100, 100}));
  EXPECT_FALSE(events.IsPointerOverUI({200, 100}));
  image.raycastTarget = false;
  EXPECT_FALSE(events.IsPointerOverUI({100, 100}));
}

TEST_F(EventSystemTest, WhileDisabledTouchesReachNoButton) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  touch.Press(0, {640, 360});
  world.Step();
  events.SetEnabled(false);
  // Disabling releases the held button at once, before any further frame, and without a click.
  EXPECT_EQ(r.releases, 1);
  touch.Release(0);
  world.Step();
  Tap({640, 360});
  EXPECT_EQ(r.presses, 1);
  EXPECT_EQ(r.clicks, 0);
}

TEST_F(EventSystemTest, APressedButtonTintsItsGraphic) {
  Button& button = MakeButton("Button", {640, 360});
  const Image& image = *button.GetComponent<Image>();
  touch.Press(0, {640, 360});
  world.Step();
  EXPECT_EQ(image.Tint(), button.pressedColor);
  touch.Release(0);
  world.Step();
  EXPECT_EQ(image.Tint(), button.normalColor);
}

// The record lives in the fixture, so it can be read after its button is gone.
TEST_F(EventSystemTest, ADestroyedButtonCompletesItsStreams) {
  Button& button = MakeButton("Button", {640, 360});
  Record& r = Watch(button);
  world.Destroy(button.GetGameObject());
  world.Step();
  EXPECT_TRUE(r.completed);
}

// The canvas hangs 3 units in front of a camera that is away from the origin, so its world
// coordinates are not screen pixels and the touch must be converted through the camera. The button
// is centred at 640 + 200 = 840 and spans x 790 to 890, so the tap at the screen centre misses it.
TEST_F(EventSystemTest, ButtonsOnACameraCanvasAreHitThroughTheCamera) {
  GameObject& eye = world.CreateGameObject("Camera");
  eye.GetTransform().SetPosition({0.0f, 5.0f, -20.0f});
  Camera& camera = eye.AddComponent<Camera>();
  Canvas& onCamera = world.CreateGameObject("CameraCanvas").AddComponent<Canvas>();
  onCamera.renderMode = RenderMode::ScreenSpaceCamera;
  onCamera.worldCamera = camera;
  onCamera.planeDistance = 3.0f;
  onCamera.scaleMode = CanvasScaleMode::ConstantPixelSize;
  // 200 units right of the centre, in screen pixels at one unit per pixel.
  GameObject& go =
      test::MakeBox(onCamera.GetGameObject(), "Button", {200, 0}, {100, 100}).GetGameObject();
  go.AddComponent<Image>();
  Record& r = Watch(go.AddComponent<Button>());
  Tap({640, 360});
  EXPECT_EQ(r.presses, 0);
  Tap({840, 360});
  EXPECT_EQ(r.clicks, 1);
}

}  // namespace
}  // namespace engine
