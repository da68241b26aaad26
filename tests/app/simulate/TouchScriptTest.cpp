/*
 * Checks how a JSON touch script turns into the touches of a given frame, and what is reported
 * when it cannot. The cases that play a script parse it with MustParse, ask At for single frames
 * and compare the result with positions worked out by hand, mostly through ExpectTouch. World
 * points need a camera, so those cases run on a fixture that builds one over a screen of known
 * size. Errors are checked by their text at two stages: a table of scripts that Parse refuses, and
 * scripts that parse but fail in TouchesAt because of the camera.
 */
#include "app/simulate/TouchScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"
#include "support/CaseName.h"

namespace app {
namespace {

using engine::Touch;
using engine::TouchPhase;

// A failed parse is recorded with EXPECT, because gtest's ASSERT macros return without a value and
// cannot stand in a function that returns one. The test then carries on with a default script, and
// the parser's message is in the failure output.
TouchScript MustParse(const std::string& json) {
  auto script = TouchScript::Parse(json);
  EXPECT_TRUE(script.Ok()) << (script.Ok() ? "" : script.ErrorMessage());
  return script.Ok() ? std::move(script).Value() : TouchScript{};
}

// An error is recorded as a failure before it becomes an empty list, so a test that expects no
// touches on a frame cannot pass because TouchesAt failed. The null default for the camera suits
// scripts made of screen points alone.
std::vector<Touch> At(const TouchScript& script, int frame,
                      const engine::Camera* camera = nullptr) {
  auto touches = script.TouchesAt(frame, camera);
  EXPECT_TRUE(touches.Ok()) << (touches.Ok() ? "" : touches.ErrorMessage());
  return touches.Ok() ? *touches : std::vector<Touch>{};
}

// Demands exactly one touch on the frame. The ASSERT on the size guards touches[0] and leaves just
// this helper, so a caller's loop still goes on to the later frames; the frame number serves the
// messages alone. Positions may be off by 0.001 pixel, which leaves room for float rounding.
void ExpectTouch(const std::vector<Touch>& touches, int finger, TouchPhase phase, float x, float y,
                 int frame) {
  ASSERT_EQ(touches.size(), 1u) << "frame " << frame;
  EXPECT_EQ(touches[0].fingerId, finger) << "frame " << frame;
  EXPECT_EQ(touches[0].phase, phase) << "frame " << frame;
  EXPECT_NEAR(touches[0].position.x, x, 1e-3f) << "frame " << frame;
  EXPECT_NEAR(touches[0].position.y, y, 1e-3f) << "frame " << frame;
}

TEST(TouchScriptTest, ADragOfTenFramesBeginsMovesNineTimesAndEndsTheFrameAfter) {
  // The first of the 10 frames is the Began, so 9 steps cover the 90 pixels: 10 per frame,
  // reaching (190, 290) on frame 14. The lift follows at the same point on frame 5 + 10 = 15, so a
  // drag of n frames occupies n + 1.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "drag", "frame": 5, "finger": 2, "from": {"screen": [100, 200]},
       "to": {"screen": [190, 290]}, "frames": 10}]})");
  // Frames 4 and 16 border the gesture, so a start or an end that is off by one shows up as a
  // touch there.
  EXPECT_TRUE(At(script, 4).empty());
  ExpectTouch(At(script, 5), 2, TouchPhase::Began, 100, 200, 5);
  for (int k = 1; k <= 9; ++k) {
    ExpectTouch(At(script, 5 + k), 2, TouchPhase::Moved, 100.0f + 10 * k, 200.0f + 10 * k, 5 + k);
  }
  ExpectTouch(At(script, 15), 2, TouchPhase::Ended, 190, 290, 15);
  EXPECT_TRUE(At(script, 16).empty());
  // The frame of the lift counts: 15, not the 14 on which the movement ends.
  EXPECT_EQ(script.LastFrame(), 15);
}

TEST(TouchScriptTest, AHeldDragStaysStillAtItsEndBeforeLifting) {
  // 30 pixels in 4 - 1 = 3 steps is 10 per frame, so the end is reached on frame 4. The hold adds
  // Stationary frames 5 and 6 and puts the lift on 1 + 4 + 2 = 7. With no "finger" given, the
  // touch is expected on finger 0.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "drag", "frame": 1, "from": {"screen": [0, 0]}, "to": {"screen": [30, 0]},
       "frames": 4, "hold": 2}]})");
  const std::vector<TouchPhase> phases = {
      TouchPhase::Began,      TouchPhase::Moved,      TouchPhase::Moved, TouchPhase::Moved,
      TouchPhase::Stationary, TouchPhase::Stationary, TouchPhase::Ended};
  const std::vector<float> xs = {0, 10, 20, 30, 30, 30, 30};
  // Index i stands for frame i + 1, since the gesture starts on frame 1. Both tables need one
  // entry for each of the seven frames.
  for (int i = 0; i < 7; ++i) ExpectTouch(At(script, i + 1), 0, phases[i], xs[i], 0, i + 1);
  EXPECT_TRUE(At(script, 8).empty());
}

TEST(TouchScriptTest, TapsAndFlicksAreShortGestures) {
  // A tap without a hold lasts two frames, Began on 3 and Ended on 4. The flick is listed second
  // but has the lower finger, so the list order and the finger order differ.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "tap", "frame": 3, "finger": 1, "at": {"screen": [40, 50]}},
      {"type": "flick", "frame": 3, "finger": 0, "from": {"screen": [0, 0]},
       "to": {"screen": [0, 60]}}]})");
  // Fingers come in ascending order whatever the order of the gestures.
  const auto first = At(script, 3);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].fingerId, 0);
  EXPECT_EQ(first[1].fingerId, 1);
  EXPECT_EQ(first[1].phase, TouchPhase::Began);
  const auto second = At(script, 4);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].phase, TouchPhase::Moved);
  // Five frames leave four steps after the Began, so the flick covers 60 / 4 = 15 pixels per
  // frame: 15, 30, 45 and 60 on frames 4 to 7.
  EXPECT_FLOAT_EQ(second[0].position.y, 15);
  EXPECT_EQ(second[1].phase, TouchPhase::Ended);
  EXPECT_EQ(second[1].position, (engine::Vector2{40, 50}));
  // A flick moves over five frames unless told otherwise: the shortest the game takes as
  // one (three movements after the first Moved frame).
  ExpectTouch(At(script, 5), 0, TouchPhase::Moved, 0, 30, 5);
  // The tap ended on frame 4, so the flick is now the single touch that ExpectTouch demands.
  ExpectTouch(At(script, 6), 0, TouchPhase::Moved, 0, 45, 6);
  ExpectTouch(At(script, 7), 0, TouchPhase::Moved, 0, 60, 7);
  ExpectTouch(At(script, 8), 0, TouchPhase::Ended, 0, 60, 8);
  EXPECT_TRUE(At(script, 9).empty());
}

TEST(TouchScriptTest, RawSamplesPassAsWrittenNextToGestures) {
  // Samples need not form a whole gesture: a Stationary and a Canceled touch are accepted here
  // with no Began before them.
  const TouchScript script = MustParse(R"({"frames": 20,
      "samples": [{"frame": 2, "touches": [
          {"finger": 3, "phase": "Canceled", "x": 1.5, "y": 2.5},
          {"finger": 0, "phase": "Stationary", "x": 7, "y": 8}]}],
      "gestures": [{"type": "tap", "frame": 2, "finger": 1, "at": {"screen": [5, 5]}}]})");
  // This is the length declared by "frames", which may lie well past the last touch; the tap here
  // ends on frame 3.
  EXPECT_EQ(script.Frames(), 20);
  const auto touches = At(script, 2);
  // The sample lists finger 3 before finger 0, and the gesture's finger 1 belongs between them, so
  // the order must come from sorting both sources together.
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(touches[1].fingerId, 1);
  EXPECT_EQ(touches[2].fingerId, 3);
  EXPECT_EQ(touches[2].phase, TouchPhase::Canceled);
  EXPECT_EQ(touches[2].position, (engine::Vector2{1.5f, 2.5f}));
}

TEST(TouchScriptTest, AFingerMayLandAgainTheFrameAfterItLifted) {
  // The first tap takes frames 1 and 2, the second 3 and 4. They use the same finger but share no
  // frame, which is the closest they can stand without counting as an overlap.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "tap", "frame": 1, "at": {"screen": [1, 1]}},
      {"type": "tap", "frame": 3, "at": {"screen": [2, 2]}}]})");
  ExpectTouch(At(script, 2), 0, TouchPhase::Ended, 1, 1, 2);
  ExpectTouch(At(script, 3), 0, TouchPhase::Began, 2, 2, 3);
}

TEST(TouchScriptTest, AGestureHeldForMillionsOfFramesIsWorkedOutFrameByFrame) {
  // The tap begins on frame 1, is held for 9999990 frames and lifts on 1 + 1 + 9999990 = 9999992.
  // The drag runs alongside it on finger 0 and lifts on 2 + 3000001 = 3000003.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "tap", "frame": 1, "finger": 4, "at": {"screen": [7, 8]}, "hold": 9999990},
      {"type": "drag", "frame": 2, "from": {"screen": [0, 0]}, "to": {"screen": [300, 0]},
       "frames": 3000001}]})");
  EXPECT_EQ(script.LastFrame(), 9999992);
  // This frame is 1500000 steps into the drag's 3000000, exactly halfway, so x is 150 of 300.
  const auto middle = At(script, 1500002);
  ASSERT_EQ(middle.size(), 2u);
  // The braces wrap each touch in a list of its own, because ExpectTouch accepts only lists of
  // one.
  ExpectTouch({middle[0]}, 0, TouchPhase::Moved, 150, 0, 1500002);
  ExpectTouch({middle[1]}, 4, TouchPhase::Stationary, 7, 8, 1500002);
  // The drag lifted long before this frame, so the held tap is alone again.
  ExpectTouch(At(script, 9999992), 4, TouchPhase::Ended, 7, 8, 9999992);
}

// A camera 10 above the ground looking straight down, orthographic, on a 1000 x 500
// screen: 50 pixels per world unit, the world origin at the screen centre, +x right,
// +z up the screen.
class TouchScriptCameraTest : public testing::Test {
 protected:
  // Turning 90 degrees about x points the camera straight down. orthographicSize is half the
  // visible height, so 5 shows 10 units over 500 pixels, which gives the 50 pixels per unit. gtest
  // builds a new fixture for each test, so a camera moved in one test does not affect the next.
  void SetUp() override {
    world_.Service<engine::Screen>().SetSize(1000, 500);
    auto& go = world_.CreateGameObject("Main Camera");
    go.SetTag("MainCamera");
    go.GetTransform().SetPosition({0, 10, 0});
    go.GetTransform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    camera_ = &go.AddComponent<engine::Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = 5.0f;
  }

  engine::World world_;
  // Not owned: it points to the component that SetUp adds to an object of world_. Tests pass it to
  // At by hand and may move it between frames.
  engine::Camera* camera_ = nullptr;
};

TEST_F(TouchScriptCameraTest, WorldPointsArePlacedThroughTheCameraOfTheFrame) {
  // Three frames make two steps, so frame 2 is halfway, at world (1, 0, 0.5): 500 + 50 and 250 +
  // 25 pixels.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "drag", "frame": 1, "from": {"world": [0, 0, 0]}, "to": {"world": [2, 0, 1]},
       "frames": 3}]})");
  ExpectTouch(At(script, 1, camera_), 0, TouchPhase::Began, 500, 250, 1);
  ExpectTouch(At(script, 2, camera_), 0, TouchPhase::Moved, 550, 275, 2);
  // The camera moves one unit right: the same world point is 50 pixels further left.
  camera_->GetTransform().SetPosition({1, 10, 0});
  // With the camera at x = 1 the end point (2, 0, 1) lands at 500 + (2 - 1) * 50 = 550 instead of
  // 600. The points are projected when TouchesAt is called, so the camera has to be moved before
  // this call and after the one for frame 2.
  ExpectTouch(At(script, 3, camera_), 0, TouchPhase::Moved, 550, 300, 3);
  ExpectTouch(At(script, 4, camera_), 0, TouchPhase::Ended, 550, 300, 4);
}

TEST_F(TouchScriptCameraTest, AScreenAndAWorldEndMeetOnTheScreen) {
  // The world end projects to (600, 300). The drag is then interpolated in pixels from (0, 0), so
  // halfway, on frame 2, it is at (300, 150).
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "drag", "frame": 1, "from": {"screen": [0, 0]}, "to": {"world": [2, 0, 1]},
       "frames": 3}]})");
  ExpectTouch(At(script, 2, camera_), 0, TouchPhase::Moved, 300, 150, 2);
}

TEST_F(TouchScriptCameraTest, AWorldPointWithoutACameraOrBehindItNamesTheEntry) {
  // The whole script parses: trouble with a world point shows only when a frame that uses it is
  // asked for.
  const TouchScript script = MustParse(R"({"gestures": [
      {"type": "tap", "frame": 1, "at": {"screen": [1, 1]}},
      {"type": "tap", "frame": 4, "at": {"world": [0, 0, 0]}},
      {"type": "drag", "frame": 7, "finger": 1, "from": {"world": [0, 0, 0]},
       "to": {"world": [0, 20, 0]}, "frames": 2}]})");
  // Screen points need no camera.
  EXPECT_TRUE(script.TouchesAt(1, nullptr).Ok());
  // TouchesAt is called directly here, because At would record the expected error as a test
  // failure.
  auto none = script.TouchesAt(4, nullptr);
  ASSERT_FALSE(none.Ok());
  EXPECT_EQ(none.ErrorMessage(),
            "gestures[1].at: a world point needs a main camera, and there is none at frame 4");
  // A drag of two frames starts at "from" on frame 7 and is at "to" on frame 8. That point has
  // height 20, above a camera at height 10 that looks down, so the message names "to" and not
  // "from".
  auto behind = script.TouchesAt(8, camera_);
  ASSERT_FALSE(behind.Ok());
  EXPECT_EQ(behind.ErrorMessage(),
            "gestures[2].to: the world point (0, 20, 0) is behind the main camera at frame 8");
}

struct BadScript {
  const char* name;
  const char* json;
  const char* message;  // the whole message, or its start when it ends with "..."
};

// gtest finds this through the namespace of BadScript and prints the case name; without it the
// output would show the raw bytes of the struct.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class TouchScriptErrorTest : public testing::TestWithParam<BadScript> {};

TEST_P(TouchScriptErrorTest, NamesTheEntry) {
  auto script = TouchScript::Parse(GetParam().json);
  ASSERT_FALSE(script.Ok());
  std::string expected = GetParam().message;
  // The size test keeps a bare "..." from shrinking to an empty prefix, which would match whatever
  // message came back.
  if (expected.size() > 3 && expected.ends_with("...")) {
    expected.resize(expected.size() - 3);
    EXPECT_EQ(script.ErrorMessage().substr(0, expected.size()), expected) << script.ErrorMessage();
  } else {
    EXPECT_EQ(script.ErrorMessage(), expected);
  }
}

// The overlap messages give whole spans with the lift included: a drag of 10 frames from frame 1
// covers 1-11 and so meets a tap on 11-12. Spans also show the default lengths, 10 frames for a
// drag (5-15) and 5 for a flick (5-10). When several earlier entries collide, the one listed first
// is named, even if another starts sooner. A sample counts towards the script's end even when its
// touch list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchScriptErrorTest,
    testing::Values(
        BadScript{"MalformedJson", R"({"gestures": [)", "touch script..."},
        BadScript{"NotAnObject", R"([1, 2])",
                  "touch script: expected an object with \"frames\", \"samples\", \"gestures\""},
        BadScript{"UnknownTopLevelKey", R"({"frame": 3})",
                  "touch script: unknown key 'frame' (known: frames, samples, gestures)"},
        BadScript{"NegativeFrames", R"({"frames": -1})",
                  "frames: expected a whole number from 0 to 10000000"},
        BadScript{"SamplesNotAList", R"({"samples": {}})", "samples: expected a list"},
        BadScript{"SampleFrameZero",
                  R"({"samples": [{"frame": 1, "touches": []}, {"frame": 0, "touches": []}]})",
                  "samples[1].frame: expected a whole number from 1 to 10000000"},
        BadScript{"SampleFrameFraction", R"({"samples": [{"frame": 2.5, "touches": []}]})",
                  "samples[0].frame: expected a whole number from 1 to 10000000"},
        BadScript{"SampleWithoutTouches", R"({"samples": [{"frame": 1}]})",
                  "samples[0].touches: expected a list"},
        BadScript{"FingerOutOfRange",
                  R"({"samples": [{"frame": 1, "touches": [{"finger": 10, "phase": "Began",
                      "x": 0, "y": 0}]}]})",
                  "samples[0].touches[0].finger: expected a whole number from 0 to 9"},
        BadScript{"LowerCasePhase",
                  R"({"samples": [{"frame": 1, "touches": [{"finger": 1, "phase": "Began",
                      "x": 0, "y": 0}, {"finger": 2, "phase": "began", "x": 0, "y": 0}]}]})",
                  "samples[0].touches[1].phase: expected one of \"Began\", \"Moved\", "
                  "\"Stationary\", \"Ended\", \"Canceled\""},
        BadScript{"CoordinateAsText",
                  R"({"samples": [{"frame": 1, "touches": [{"finger": 1, "phase": "Began",
                      "x": "3", "y": 0}]}]})",
                  "samples[0].touches[0].x: expected a number"},
        BadScript{"MissingY",
                  R"({"samples": [{"frame": 1, "touches": [{"finger": 1, "phase": "Began",
                      "x": 3}]}]})",
                  "samples[0].touches[0]: needs \"y\""},
        BadScript{"SamplesOverlapOnAFinger",
                  R"({"samples": [{"frame": 4, "touches": [{"finger": 1, "phase": "Began",
                      "x": 0, "y": 0}]}, {"frame": 4, "touches": [{"finger": 1,
                      "phase": "Moved", "x": 0, "y": 0}]}]})",
                  "samples[1].touches[0] overlaps samples[0].touches[0] on finger 1 (frame 4 "
                  "and frame 4)"},
        BadScript{"GestureWithoutType", R"({"gestures": [{"frame": 1}]})",
                  "gestures[0].type: expected \"tap\", \"drag\" or \"flick\""},
        BadScript{"UnknownGestureType", R"({"gestures": [{"type": "swipe", "frame": 1}]})",
                  "gestures[0].type: expected \"tap\", \"drag\" or \"flick\", not \"swipe\""},
        BadScript{"MisspeltGestureKey",
                  R"({"gestures": [{"type": "tap", "fram": 1, "at": {"screen": [0, 0]}}]})",
                  "gestures[0]: unknown key 'fram' (known: type, frame, finger, at, hold)"},
        BadScript{"TapWithoutAt", R"({"gestures": [{"type": "tap", "frame": 1}]})",
                  "gestures[0]: needs \"at\""},
        BadScript{"PointWithoutASpace",
                  R"({"gestures": [{"type": "tap", "frame": 1, "at": {"screen": [0, 0]}},
                      {"type": "tap", "frame": 1, "at": {"screen": [0, 0]}, "finger": 1},
                      {"type": "drag", "frame": 1, "from": [0, 0], "to": {"screen": [0, 0]}}]})",
                  "gestures[2].from: expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}"},
        BadScript{"WorldPointOfTwo",
                  R"({"gestures": [{"type": "drag", "frame": 1, "from": {"world": [0, 0]},
                      "to": {"screen": [0, 0]}}]})",
                  "gestures[0].from: expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}"},
        BadScript{"PointInBothSpaces",
                  R"({"gestures": [{"type": "drag", "frame": 1, "from": {"screen": [0, 0]},
                      "to": {"screen": [0, 0], "world": [0, 0, 0]}}]})",
                  "gestures[0].to: expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}"},
        BadScript{"NullCoordinate",
                  R"({"gestures": [{"type": "drag", "frame": 1, "from": {"screen": [0, null]},
                      "to": {"screen": [0, 0]}}]})",
                  "gestures[0].from.screen[1]: expected a number"},
        BadScript{"DragOfOneFrame",
                  R"({"gestures": [{"type": "drag", "frame": 1, "from": {"screen": [0, 0]},
                      "to": {"screen": [0, 0]}, "frames": 1}]})",
                  "gestures[0].frames: expected a whole number from 2 to 10000000"},
        BadScript{"NegativeHold",
                  R"({"gestures": [{"type": "tap", "frame": 1, "at": {"screen": [0, 0]},
                      "hold": -2}]})",
                  "gestures[0].hold: expected a whole number from 0 to 10000000"},
        BadScript{"GesturesOverlapOnAFinger",
                  R"({"gestures": [{"type": "drag", "frame": 1, "from": {"screen": [0, 0]},
                      "to": {"screen": [9, 9]}, "frames": 10},
                     {"type": "tap", "frame": 11, "at": {"screen": [0, 0]}}]})",
                  "gestures[1] overlaps gestures[0] on finger 0 (frames 11-12 and frames 1-11)"},
        BadScript{"GestureOverlapsOneThatStartsLater",
                  R"({"gestures": [{"type": "tap", "frame": 12, "at": {"screen": [0, 0]}},
                     {"type": "drag", "frame": 5, "from": {"screen": [0, 0]},
                      "to": {"screen": [9, 9]}}]})",
                  "gestures[1] overlaps gestures[0] on finger 0 (frames 5-15 and frames 12-13)"},
        BadScript{"GestureOverlapsTwoAndNamesTheFirstRead",
                  R"({"gestures": [{"type": "tap", "frame": 12, "at": {"screen": [0, 0]}},
                     {"type": "tap", "frame": 3, "at": {"screen": [0, 0]}},
                     {"type": "drag", "frame": 4, "from": {"screen": [0, 0]},
                      "to": {"screen": [9, 9]}}]})",
                  "gestures[2] overlaps gestures[0] on finger 0 (frames 4-14 and frames 12-13)"},
        BadScript{"GestureOverlapsASample",
                  R"({"samples": [{"frame": 6, "touches": [{"finger": 0, "phase": "Moved",
                      "x": 0, "y": 0}]}],
                     "gestures": [{"type": "flick", "frame": 5, "from": {"screen": [0, 0]},
                      "to": {"screen": [9, 9]}}]})",
                  "gestures[0] overlaps samples[0].touches[0] on finger 0 (frames 5-10 and "
                  "frame 6)"},
        BadScript{"GestureAfterTheLastFrame",
                  R"({"frames": 10, "gestures": [{"type": "drag", "frame": 5,
                      "from": {"screen": [0, 0]}, "to": {"screen": [9, 9]}}]})",
                  "gestures[0]: ends at frame 15, after the script's \"frames\": 10"},
        BadScript{"SampleAfterTheLastFrame",
                  R"({"frames": 3, "samples": [{"frame": 4, "touches": []}]})",
                  "samples[0]: ends at frame 4, after the script's \"frames\": 3"}),
    ::test::ByName);

}  // namespace
}  // namespace app
