/*
 * Runs an Animator inside a real World, frame by frame, and checks its state, its pose and the
 * events it sends. The fixture builds a small model hierarchy with an animator made from inline
 * JSON; a test then sets parameters or calls Play, advances the world with Step, and reads back
 * state info, transforms or received events. The expected numbers rest on a frame of 1/30 s.
 * EventLog stands in for game code that listens to events, and Fader for something with an
 * opacity. Later tests also load a controller from the content directory and build animators from
 * scene text.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AlphaTarget.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

// Notes every animation event it receives as "Function@frame".
class EventLog : public Component, public AnimationEventReceiver {
 public:
  // Optional and not owned. Tests point it at the fixture's list; a log without it still fills
  // received, so a second receiver can be counted without doubling the lines.
  std::vector<std::string>* lines = nullptr;
  std::vector<AnimationEventData> received;
  // Runs while the animator is still sending out events, which lets a test disable the animator or
  // switch its state from inside the callback.
  std::function<void(const AnimationEventData&)> react;

  void OnAnimationEvent(const AnimationEventData& event) override {
    received.push_back(event);
    if (lines) {
      // The frame number ties an event to the step that sent it. The first Step of a new world
      // counts as frame 1, so "Half@8" means the eighth call.
      lines->push_back(event.functionName + "@" + std::to_string(GetWorld().GetTime().frameCount));
    }
    if (react) react(event);
  }
};

// 0.5 s of shaking that ends back in "Idle".
constexpr const char* kShake = R"({"layers": [{"states": [
  {"name": "Idle", "loop": true},
  {"name": "Shake", "length": 0.5},
  {"name": "Hold", "length": 0.5, "next": ""}]}]})";

// Gives each test its own World. Make may be called more than once in a test: it adds a further
// model, the earlier ones stay in the world and go on stepping, and model and bone then point to
// the newest.
class AnimatorTest : public ::testing::Test {
 protected:
  // An animator on "Model", whose child 0 "Body" has children "Wheel" (0/0) and
  // "Bone" (0/1), the layout of a car model.
  Animator& Make(const std::string& controllerJson) {
    // A broken controller is recorded as a failure but does not stop the test, because this
    // function returns a reference and cannot use a fatal assertion. The animator is then left
    // without a controller.
    auto controller = AnimatorController::Parse(controllerJson, "animation/Test.controller.json");
    EXPECT_TRUE(controller.Ok()) << (controller.Ok() ? "" : controller.ErrorMessage());
    model = &world.CreateGameObject("Model");
    GameObject& body = world.CreateGameObject("Body");
    body.GetTransform().SetParent(&model->GetTransform(), false);
    GameObject& wheel = world.CreateGameObject("Wheel");
    // The order of parenting fixes the child indices: Wheel must be attached before Bone for the
    // path "0/1" in the clips to reach Bone.
    wheel.GetTransform().SetParent(&body.GetTransform(), false);
    GameObject& boneObject = world.CreateGameObject("Bone");
    boneObject.GetTransform().SetParent(&body.GetTransform(), false);
    bone = &boneObject.GetTransform();
    Animator& animator = model->AddComponent<Animator>();
    if (controller.Ok()) animator.SetController(controller.Value());
    return animator;
  }

  // Time moves only here and in direct calls to Step, 1/30 s a frame, so tests do not depend on
  // the real clock.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  static std::string StateOf(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).name; }

  std::vector<std::string> lines;  // outlives the world
  World world;
  // Both are owned by the world and are null until Make has run.
  GameObject* model = nullptr;
  Transform* bone = nullptr;
};

// --- timing

TEST_F(AnimatorTest, ANonLoopingStateReturnsToIdleOnTheFrameItEnds) {
  struct Case {
    float start;  // normalized
    int frames;
  };
  // 30 frames a second: 0.5 s is exactly 15 frames; from half way 0.25 s is 7.5 frames,
  // so the 8th frame crosses the end.
  const Case cases[] = {{0.0f, 15}, {0.5f, 8}, {0.9f, 2}, {0.99f, 1}};
  // The other two rows work the same way: from 0.9 there is 0.05 s left, or 1.5 frames, so the 2nd
  // frame ends it; from 0.99 only 0.005 s is left and the 1st frame does.
  for (const Case& c : cases) {
    Animator& a = Make(kShake);
    a.Play("Shake", 0, c.start);
    Steps(c.frames - 1);
    EXPECT_EQ(StateOf(a), "Shake") << "from " << c.start;
    world.Step();
    EXPECT_EQ(StateOf(a), "Idle") << "from " << c.start;
    // Time past the end is not carried over. From half way, 8 frames cover about 0.267 s of the
    // remaining 0.25 s, yet "Idle" starts at 0 and not at the 0.017 s left.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6f);
  }
}

TEST_F(AnimatorTest, AStateWithoutNextHoldsAndItsTimeGoesOn) {
  Animator& a = Make(kShake);
  a.Play("Hold");
  // 30 frames are 1 s, twice the state's 0.5 s, hence a normalized time of 2. Time is not clamped
  // at the end, so callers can see how long the state has been over.
  Steps(30);
  const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Hold"));
  EXPECT_NEAR(info.normalizedTime, 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, StateInfoTellsNameLengthLoopAndUnboundedNormalizedTime) {
  Animator& a = Make(R"({"layers": [{"states": [
    {"name": "Idle", "loop": true, "length": 1.0, "speed": 1},
    {"name": "Story", "length": 8}]}]})");
  Steps(45);
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_FALSE(info.IsName("Story"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_NEAR(info.normalizedTime, 1.5f, 1e-4f);  // a loop and a half

  // The story pages read the length, then jump to a 2-second mark.
  a.Play("Story", 0, 2.0f / 8.0f);
  // Read before the next step: Play takes effect at once, unlike transitions, which wait for the
  // animator's update.
  info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Story"));
  EXPECT_FALSE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 8.0f);
  EXPECT_NEAR(info.normalizedTime * info.length, 2.0f, 1e-5f);
  Steps(30);
  info = a.GetCurrentAnimatorStateInfo(0);
  // One second on from the mark at 2 s. Multiplying by the length turns the normalized time back
  // into seconds: 0.375 * 8 = 3.
  EXPECT_NEAR(info.normalizedTime * info.length, 3.0f, 1e-4f);
}

TEST_F(AnimatorTest, PlayKeepsAPlayingStateUnlessGivenATime) {
  Animator& a = Make(kShake);
  a.Play("Shake");
  Steps(6);  // 0.2 s
  a.Play("Shake");
  // 0.2 s of 0.5 s is 0.4, so the second Play without a time did not restart the state.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
  a.Play("Shake", 0, 0.0f);  // "from the start"
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6f);
  // Layer -1 is accepted and reaches the state on layer 0.
  a.Play("Shake", -1, 0.5f);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
  // Half of 0.5 s is left, which is 7.5 frames: still playing after 7, over after 8. The jump
  // therefore moved the real clock of the state and not just the reported value.
  Steps(7);
  EXPECT_EQ(StateOf(a), "Shake");
  Steps(1);
  EXPECT_EQ(StateOf(a), "Idle");
}

TEST_F(AnimatorTest, PlayingAnUnknownStateIsLoggedAndChangesNothing) {
  Animator& a = Make(kShake);
  a.Play("Shake");
  Steps(3);
  ScopedLogCapture log;
  a.Play("Nope");
  // The state exists but the layer does not. Had the call fallen back to layer 0, the time would
  // be 0 here instead of the 0.2 checked below.
  a.Play("Shake", 3, 0.0f);
  EXPECT_TRUE(log.Contains(
      "animator on 'Model' (animation/Test.controller.json): state 'Nope' does not exist"));
  EXPECT_TRUE(log.Contains("no layer 3"));
  EXPECT_EQ(StateOf(a), "Shake");
  // Still the 3 frames from before: 0.1 s of 0.5 s. Neither failed call touched the time.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  EXPECT_TRUE(a.HasState("Hold"));
  EXPECT_FALSE(a.HasState("Nope"));
  EXPECT_FALSE(a.HasState("Hold", 1));
}

TEST_F(AnimatorTest, SpeedAndASpeedParameterScaleTime) {
  Animator& a = Make(R"({"parameters": [{"name": "Speed", "type": "float"}],
    "layers": [{"states": [{"name": "Idle", "loop": true, "length": 1, "speed": 2,
                            "speedParameter": "Speed"}]}]})");
  Steps(10);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);  // Speed 0 stops it
  a.SetFloat("Speed", 0.5f);
  Steps(15);
  // The state's speed and the parameter multiply: 2 * 0.5 = 1, so 15 frames add 0.5 s to a state 1
  // s long.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  a.SetSpeed(0.5f);
  Steps(30);
  // The animator's own speed is a third factor: 2 * 0.5 * 0.5 = 0.5, so 30 frames add another 0.5
  // to the 0.5 already there. The earlier time is not rescaled when a speed changes.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);
}

// --- transitions

constexpr const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
  "layers": [{
    "anyState": [{"to": "Opened", "conditions": [{"parameter": "Open"}]},
                 {"to": "Closed", "conditions": [{"parameter": "Close"}]}],
    "states": [{"name": "Closed", "loop": true}, {"name": "Opened", "loop": true}]}]})";

TEST_F(AnimatorTest, ATriggerMovesOnceAndIsUsedUp) {
  Animator& a = Make(kDoor);
  a.SetTrigger("Open");
  // A trigger can be read like a bool, which shows whether it is still waiting to be used.
  EXPECT_TRUE(a.GetBool("Open"));
  EXPECT_EQ(StateOf(a), "Closed");  // transitions wait for the animator's update
  world.Step();
  EXPECT_EQ(StateOf(a), "Opened");
  // Taking the transition cleared the trigger; the three steps that follow check that nothing
  // moves afterwards.
  EXPECT_FALSE(a.GetBool("Open"));
  Steps(3);
  EXPECT_EQ(StateOf(a), "Opened");
}

TEST_F(AnimatorTest, AResetTriggerDoesNotMove) {
  Animator& a = Make(kDoor);
  a.SetTrigger("Open");
  a.ResetTrigger("Open");
  Steps(2);
  EXPECT_EQ(StateOf(a), "Closed");
}

// A trigger set while its target already plays stays set: resetting both before setting
// one is what keeps a stale "Open" from reopening a door that was just told to close.
TEST_F(AnimatorTest, AStaleTriggerWaitsUntilReset) {
  Animator& stale = Make(kDoor);
  stale.SetTrigger("Open");
  world.Step();
  stale.SetTrigger("Open");  // already open: nothing to do, the trigger stays
  world.Step();
  EXPECT_EQ(StateOf(stale), "Opened");
  EXPECT_TRUE(stale.GetBool("Open"));
  stale.SetTrigger("Close");
  // Both triggers are set now, and the transition for "Open" is listed first. It is passed over
  // because its target is already playing, so "Close" gets its turn and "Open" remains set.
  world.Step();
  EXPECT_EQ(StateOf(stale), "Closed");
  world.Step();
  EXPECT_EQ(StateOf(stale), "Opened");  // the stale trigger fired

  // A second model in the same world. The first keeps stepping alongside it, but parameters belong
  // to the animator, so the two do not disturb each other.
  Animator& reset = Make(kDoor);
  reset.SetTrigger("Open");
  world.Step();
  reset.SetTrigger("Open");
  world.Step();
  reset.ResetTrigger("Open");
  reset.ResetTrigger("Close");
  reset.SetTrigger("Close");
  Steps(3);
  EXPECT_EQ(StateOf(reset), "Closed");
}

// The order of the transitions matters: "Run" and "Walk" both accept State 1, and "Run" comes
// first with the stricter test, so "Walk" is what remains when Speed is too low. The conditions
// inside one transition must hold together. "Walk", "Back" and "Other" have no way out, which
// keeps the result of a single step easy to read.
constexpr const char* kGait = R"({
  "parameters": [{"name": "State", "type": "int"}, {"name": "Speed", "type": "float"},
                 {"name": "Front", "type": "bool", "default": true}],
  "layers": [{"states": [
    {"name": "Idle", "loop": true, "transitions": [
      {"to": "Run", "conditions": [{"parameter": "State", "equals": 1},
                                   {"parameter": "Speed", "greater": 0.5}]},
      {"to": "Walk", "conditions": [{"parameter": "State", "equals": 1}]},
      {"to": "Back", "conditions": [{"parameter": "Front", "equals": false},
                                    {"parameter": "State", "less": 0}]},
      {"to": "Other", "conditions": [{"parameter": "State", "notEquals": 0},
                                     {"parameter": "State", "greater": 2}]}]},
    {"name": "Run", "loop": true,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "less": 0.1}]}]},
    {"name": "Walk", "loop": true},
    {"name": "Back", "loop": true},
    {"name": "Other", "loop": true}]}]})";

TEST_F(AnimatorTest, ConditionsPickTheFirstTransitionThatHolds) {
  struct Case {
    int state;
    float speed;
    bool front;
    const char* expected;
  };
  // The rows sit on the borders. Speed 0.5 is not greater than 0.5, so State 1 gives "Walk". State
  // 2 differs from 0 but is not greater than 2, so it stays in "Idle", while 3 reaches "Other".
  // State -1 needs Front to be false for "Back".
  const Case cases[] = {
      {0, 0.0f, true, "Idle"},  {1, 0.6f, true, "Run"},    {1, 0.5f, true, "Walk"},
      {1, 0.2f, false, "Walk"}, {-1, 0.0f, false, "Back"}, {-1, 0.0f, true, "Idle"},
      {2, 1.0f, true, "Idle"},  {3, 1.0f, true, "Other"},
  };
  for (const Case& c : cases) {
    // A new animator for each row, because four of the states cannot be left on the values used
    // here and would spoil the next row.
    Animator& a = Make(kGait);
    a.SetInteger("State", c.state);
    a.SetFloat("Speed", c.speed);
    a.SetBool("Front", c.front);
    world.Step();
    EXPECT_EQ(StateOf(a), c.expected) << c.state << " " << c.speed << " " << c.front;
  }
}

TEST_F(AnimatorTest, OneTransitionPerFrame) {
  Animator& a = Make(kGait);
  a.SetInteger("State", 1);
  a.SetFloat("Speed", 0.6f);
  world.Step();
  EXPECT_EQ(StateOf(a), "Run");
  a.SetFloat("Speed", 0.0f);
  // "Run" leaves for "Idle" because Speed is below 0.1. State is still 1, so the transition from
  // "Idle" to "Walk" already holds, but it has to wait for the next update.
  world.Step();
  EXPECT_EQ(StateOf(a), "Idle");  // and not on to "Walk" in the same frame
  world.Step();
  EXPECT_EQ(StateOf(a), "Walk");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndIgnored) {
  Animator& a = Make(kGait);
  ScopedLogCapture log;
  a.SetFloat("Sped", 1.0f);
  a.SetFloat("Sped", 2.0f);
  a.SetFloat("State", 3.0f);
  a.SetTrigger("Front");
  // Reading a name that does not exist gives 0, and mistyped writes leave the old values: State
  // keeps 0 and Front keeps its default of true.
  EXPECT_EQ(a.GetFloat("Sped"), 0.0f);
  EXPECT_EQ(a.GetInteger("State"), 0);
  EXPECT_TRUE(a.GetBool("Front"));
  EXPECT_TRUE(log.Contains("parameter 'Sped' does not exist"));
  EXPECT_TRUE(log.Contains("parameter 'State' is not a float"));
  EXPECT_TRUE(log.Contains("parameter 'Front' is not a trigger"));
  // Three lines for five faulty calls: "Sped" is set twice and read once but reported a single
  // time. A game that does this in its update would otherwise flood the log.
  EXPECT_EQ(log.Lines().size(), 3u);
}

// --- clips

TEST_F(AnimatorTest, AClipDrivesItsChildChannelAtKnownTimes) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Hop", "next": "",
    "clip": {"tracks": [{"path": "0/1", "property": "localPosition.y",
                         "keys": [[0, 0], [0.1, 0.05], [0.2, 0]]}]}}]}]})");
  // The y of 9 must vanish on the first frame, as a clip that is not additive replaces the value.
  // The x and z have no track and must survive.
  bone->SetLocalPosition({3, 9, 4});
  // Values at the end of frames 1 to 7, that is at n/30 s. The curve rises to 0.05 at frame 3:
  // frame 1 is a third of the way, 0.05 / 3 = 1/60. It falls back to 0 at frame 6, and frame 7
  // lies past the last key and holds it.
  const float expected[] = {1.0f / 60, 1.0f / 30, 0.05f, 0.1f / 3, 0.05f / 3, 0.0f, 0.0f};
  for (size_t frame = 0; frame < std::size(expected); ++frame) {
    world.Step();
    EXPECT_NEAR(bone->LocalPosition().y, expected[frame], 1e-5f) << "frame " << frame + 1;
  }
  EXPECT_FLOAT_EQ(bone->LocalPosition().x, 3.0f);  // channels without a track are left alone
  EXPECT_FLOAT_EQ(bone->LocalPosition().z, 4.0f);
  (void)a;
}

TEST_F(AnimatorTest, AnAdditiveClipMovesFromTheRestPoseAndGivesItBack) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true},
    {"name": "Nod", "length": 0.5, "clip": {"additive": true, "tracks": [
      {"path": "0/1", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 30]]},
      {"path": "0/1", "property": "localScale.y", "keys": [[0, 0], [0.5, 1]]},
      {"path": "", "property": "localPosition.x", "keys": [[0, 0], [0.5, -1]]}]}}]}]})");
  // Set after the controller was given but before the animator plays, so the rest pose must be
  // read later than SetController for the sums below to hold.
  bone->SetLocalEulerAngles({0, 0, 10});
  bone->SetLocalScale({2, 2, 2});
  model->GetTransform().SetLocalPosition({5, 0, 0});
  a.Play("Nod");
  // Each track has reached 0.4 of its last key, added to the rest value: 10 + 0.4 * 30 = 22
  // degrees, 2 + 0.4 * 1 = 2.4 in scale, and 5 - 0.4 = 4.6 in position.
  Steps(6);  // 0.2 s: two fifths of the way
  // Compared as the angle between two rotations, since one rotation can be written as different
  // Euler angles.
  EXPECT_LT(Quaternion::Angle(bone->LocalRotation(), Quaternion::Euler(0, 0, 22)), 0.01f);
  EXPECT_NEAR(bone->LocalScale().y, 2.4f, 1e-4f);
  EXPECT_FLOAT_EQ(bone->LocalScale().x, 2.0f);
  EXPECT_NEAR(model->GetTransform().LocalPosition().x, 4.6f, 1e-4f);

  // A state interrupted half way leaves no pose behind: "Idle" has no clip, so the
  // channels go back to rest.
  a.Play("Idle");
  // Play changes the state at once, but the pose is only written by the animator's update, so one
  // step is needed before looking.
  world.Step();
  EXPECT_LT(Quaternion::Angle(bone->LocalRotation(), Quaternion::Euler(0, 0, 10)), 0.01f);
  EXPECT_FLOAT_EQ(bone->LocalScale().y, 2.0f);
  EXPECT_FLOAT_EQ(model->GetTransform().LocalPosition().x, 5.0f);
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesTimeAndPose) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true,
    "clip": {"tracks": [{"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}}]}]})");
  Steps(6);
  EXPECT_NEAR(bone->LocalPosition().y, 0.2f, 1e-5f);
  a.SetEnabled(false);
  Steps(10);
  EXPECT_NEAR(bone->LocalPosition().y, 0.2f, 1e-5f);
  // The clip lasts 1 s, so 6 frames give 0.2, and the 10 frames while disabled add nothing.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  bone->SetLocalPosition({0, 7, 0});  // someone else may move the frozen model
  Steps(2);
  EXPECT_FLOAT_EQ(bone->LocalPosition().y, 7.0f);
  a.SetEnabled(true);
  world.Step();
  // Time resumes where it stopped, at 6 frames, and the next frame makes 7: 7/30 on a curve that
  // climbs 1 a second. The 7 set by hand is overwritten.
  EXPECT_NEAR(bone->LocalPosition().y, 7.0f / 30, 1e-5f);
}

TEST_F(AnimatorTest, ANewControllerPutsThePoseBack) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true,
    "clip": {"additive": true, "tracks": [{"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}}]}]})");
  bone->SetLocalPosition({0, 2, 0});
  Steps(15);
  // 15 frames are half of the 1 s clip, so 0.5 is added to the rest value of 2.
  EXPECT_NEAR(bone->LocalPosition().y, 2.5f, 1e-5f);
  a.SetController(AnimatorController::Parse(kShake, "animation/Shake.controller.json").Value());
  // Checked before any step: SetController itself puts back the old pose. Otherwise the new
  // controller would take 2.5 for the rest value and the offset would stay for good.
  EXPECT_FLOAT_EQ(bone->LocalPosition().y, 2.0f);
  EXPECT_EQ(StateOf(a), "Idle");
  Steps(2);
  EXPECT_FLOAT_EQ(bone->LocalPosition().y, 2.0f);
}

TEST_F(AnimatorTest, AMissingChildIsLoggedOnceAndTheRestStillPlays) {
  // Starts before Make so that a message given while the controller is being set would be counted
  // too.
  ScopedLogCapture log;
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true, "clip": {"tracks": [
    {"path": "0/5", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]},
    {"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}}]}]})");
  Steps(3);
  // 3 frames are 0.1 s on a curve that climbs 1 a second. The bad track comes first in the list,
  // so this also shows that it does not stop the ones after it.
  EXPECT_NEAR(bone->LocalPosition().y, 0.1f, 1e-5f);
  size_t mentions = 0;
  for (const auto& line : log.Lines())
    mentions += line.find("child path '0/5'") != std::string::npos;
  // Exactly one mention after three updates, so the missing child is not reported again on later
  // frames.
  EXPECT_EQ(mentions, 1u);
  (void)a;
}

// --- events

TEST_F(AnimatorTest, EventsFireOnceWhenCrossedAndAgainEachLoop) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Spin", "loop": true, "length": 0.5,
    "events": [{"time": 0, "function": "Start"},
               {"time": 0.25, "function": "Half", "string": "s", "int": 7, "float": 0.5}]}]}]})");
  EventLog& log = model->AddComponent<EventLog>();
  log.lines = &lines;
  // Has no lines list, so it counts what it receives without adding to the shared text.
  EventLog& second = model->AddComponent<EventLog>();
  GameObject* body = &bone->Parent()->GetGameObject();
  EventLog& elsewhere = body->AddComponent<EventLog>();
  // One frame more than two full loops. An event at time 0 sent twice around the wrap would show
  // up as an extra "Start@31".
  Steps(31);
  // Frame n ends at n/30 s: the wrap at 0.5 s is frame 15, 0.25 s falls in frame 8.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Start@1", "Half@8", "Start@15", "Half@23", "Start@30"}));
  ASSERT_GE(log.received.size(), 2u);
  const AnimationEventData& half = log.received[1];
  EXPECT_EQ(half.stringParameter, "s");
  EXPECT_EQ(half.intParameter, 7);
  EXPECT_FLOAT_EQ(half.floatParameter, 0.5f);
  EXPECT_EQ(half.stateName, "Spin");
  // Two "Half" and three "Start" events, the same five as the first log received.
  EXPECT_EQ(second.received.size(), 5u);    // every receiver on the object
  EXPECT_TRUE(elsewhere.received.empty());  // but only on the object
  (void)a;
}

TEST_F(AnimatorTest, AnEventAtTheEndFiresOnceBeforeIdle) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true},
    {"name": "Pop", "length": 0.5, "events": [{"time": 0.5, "function": "Done"}]}]}]})");
  EventLog& log = model->AddComponent<EventLog>();
  log.lines = &lines;
  a.Play("Pop");
  // 0.5 s is frame 15, the same frame on which the state ends. The event has to go out before the
  // move to "Idle", and the 25 further frames would reveal a repeat.
  Steps(40);
  EXPECT_EQ(lines, (std::vector<std::string>{"Done@15"}));
  EXPECT_EQ(StateOf(a), "Idle");
}

TEST_F(AnimatorTest, PlayingFromAMarkFiresTheEventOnIt) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true},
    {"name": "Page", "length": 4, "next": "", "events": [{"time": 1, "function": "One"},
     {"time": 2, "function": "Two"}, {"time": 3, "function": "Three"}]}]}]})");
  EventLog& log = model->AddComponent<EventLog>();
  log.lines = &lines;
  // Half of 4 s starts exactly on the event at 2 s, and that one counts as crossed on the first
  // step. The event at 1 s lies behind the start and is skipped, and the one at 3 s follows 30
  // frames later.
  a.Play("Page", 0, 0.5f);
  Steps(30);
  EXPECT_EQ(lines, (std::vector<std::string>{"Two@1", "Three@30"}));
}

TEST_F(AnimatorTest, AReceiverThatDisablesTheAnimatorStopsItThere) {
  Animator& a = Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true, "length": 1,
    "events": [{"time": 0.1, "function": "DisableAnimation"}, {"time": 0.1, "function": "After"}],
    "clip": {"tracks": [{"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}}]}]})");
  EventLog& log = model->AddComponent<EventLog>();
  log.lines = &lines;
  // Disables the animator in the middle of its own update. Both events fall on 0.1 s, which is
  // frame 3, so "After" is next in line when this returns and must be dropped.
  log.react = [&a](const AnimationEventData& e) {
    if (e.functionName == "DisableAnimation") a.SetEnabled(false);
  };
  Steps(10);
  EXPECT_EQ(lines, (std::vector<std::string>{"DisableAnimation@3"}));
  // The pose for the frame that sent the event is still in place: 0.1 s on a curve that climbs 1 a
  // second. The 7 frames that follow change neither pose nor time.
  EXPECT_NEAR(bone->LocalPosition().y, 0.1f, 1e-5f);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, AReceiverThatPlaysAnotherStateEndsTheOldOnesEvents) {
  Animator& a = Make(R"({"layers": [{"states": [
    {"name": "Idle", "loop": true, "length": 1,
     "events": [{"time": 0.1, "function": "Switch"}, {"time": 0.1, "function": "Late"}]},
    {"name": "Other", "loop": true, "events": [{"time": 0, "function": "OtherStart"}]}]}]})");
  EventLog& log = model->AddComponent<EventLog>();
  log.lines = &lines;
  // Switches state while the old state's events are still being sent. "Late" is due at the same
  // moment but belongs to a state that no longer plays.
  log.react = [&a](const AnimationEventData& e) {
    if (e.functionName == "Switch") a.Play("Other");
  };
  Steps(5);
  // The new state's event at time 0 waits for the next update, frame 4, rather than going out
  // inside the same one.
  EXPECT_EQ(lines, (std::vector<std::string>{"Switch@3", "OtherStart@4"}));
  EXPECT_EQ(StateOf(a), "Other");
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLoggedOnce) {
  ScopedLogCapture log;
  Make(R"({"layers": [{"states": [{"name": "Idle", "loop": true, "length": 0.1,
    "events": [{"time": 0.05, "function": "Ring"}]}]}]})");
  // The state lasts 3 frames, so the event is crossed about three times in 10 frames, yet a single
  // line is expected.
  Steps(10);
  size_t mentions = 0;
  for (const auto& line : log.Lines()) mentions += line.find("'Ring'") != std::string::npos;
  EXPECT_EQ(mentions, 1u);
}

// --- content

// The shipped car controller on the car's model layout: the animator on the model
// ("Animation"), the body bone at child 1 of the model's first child.
TEST_F(AnimatorTest, TheCarControllerMovesTheBodyBoneAndSettles) {
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto controller =
      AnimatorController::Load(world.Service<ContentLocator>(), "animation/Car.controller.json");
  ASSERT_TRUE(controller.Ok()) << controller.ErrorMessage();
  Animator& a = Make("{\"layers\": [{\"states\": [{\"name\": \"Idle\"}]}]}");
  model->SetName("Animation");
  a.SetController(controller.Value());
  // A rest height other than 0 lets the checks below tell a return to rest from a return to zero.
  bone->SetLocalPosition({0, 0.3f, 0});

  struct Case {
    const char* state;
    float xSign;  // where the body goes first
  };
  for (const Case& c : {Case{"ConnectFront", -1}, Case{"ConnectBack", 1}, Case{"Tremble", 1}}) {
    a.Play(c.state);
    float first = 0;
    int frames = 0;
    // The limit of 60 frames keeps a state that does not end from hanging the test; the check on
    // frames then fails.
    for (; StateOf(a) == c.state && frames < 60; ++frames) {
      world.Step();
      // Keeps the first x that is not 0, since a clip may start on a key of 0. Its sign gives the
      // direction of the first push.
      if (first == 0) first = bone->LocalPosition().x;
    }
    // 16 frames are a little over half a second.
    EXPECT_LE(frames, 16) << c.state;  // short
    EXPECT_GT(first * c.xSign, 0.0f) << c.state;
    world.Step();  // "Idle" at Speed 0 holds the rest pose
    EXPECT_NEAR(bone->LocalPosition().x, 0.0f, 1e-5f) << c.state;
    EXPECT_NEAR(bone->LocalPosition().y, 0.3f, 1e-5f) << c.state;
    EXPECT_LT(Quaternion::Angle(bone->LocalRotation(), Quaternion::Identity()), 0.01f) << c.state;
    EXPECT_NEAR(bone->LocalScale().y, 1.0f, 1e-5f) << c.state;
  }

  // Moving, the idle bob plays and stays close to the rest pose.
  a.SetFloat("Speed", 0.1f);
  // Starts at the rest height, so the check for greater passes only if the bone rose above it in
  // some frame. The bob may lift it by less than 0.05.
  float highest = 0.3f;
  for (int i = 0; i < 60; ++i) {
    world.Step();
    highest = std::max(highest, bone->LocalPosition().y);
  }
  EXPECT_GT(highest, 0.3f);
  EXPECT_LT(highest, 0.35f);
}

// Scene files name the controller by content path; objects that name the same file
// share one controller.
TEST_F(AnimatorTest, SceneFilesNameTheControllerFile) {
  auto files = std::make_shared<MemoryContentSource>();
  files->Add("animation/Door.controller.json", kDoor);
  files->Add("animation/Bad.controller.json", R"({"layers": [{"states": [{"name": "Idle",
    "transitions": [{"to": "Idle", "conditions": [{"parameter": "Gone"}]}]}]}]})");
  world.Service<ContentLocator>().SetSource(files);
  auto& registry = world.Service<ComponentRegistry>();
  // Registered only if the name is not taken yet, so the test works whether or not the world's
  // registry already knows the type.
  if (!registry.Find("Animator")) registry.Register<Animator>("Animator");

  // Builds two objects that differ only in "speed", which shows that the shared controller carries
  // no settings of a single animator. Failures from loading the scene text and from instantiating
  // it come back in the same Result type, so the checks below need not know which step found the
  // fault.
  const auto build = [&](const std::string& controller) {
    const std::string text = R"({"objects": [
      {"name": "A", "components": [{"type": "Animator", "fields": {"controller": ")" +
                             controller + R"(", "speed": 2}}]},
      {"name": "B", "components": [{"type": "Animator", "fields": {"controller": ")" +
                             controller + R"("}}]}]})";
    auto document = SceneFile::Load(text, "Scenes/Door.scene.json", ContentContext::Of(world));
    if (!document) return Result<std::vector<Ref<GameObject>>>(Fail(document.ErrorMessage()));
    return SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                  ContentContext::Of(world));
  };

  auto built = build("animation/Door.controller.json");
  ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
  Animator* a = (*built)[0]->GetComponent<Animator>();
  Animator* b = (*built)[1]->GetComponent<Animator>();
  ASSERT_TRUE(a && b);
  // Needed before the comparison below, because two null controllers would also be equal.
  ASSERT_TRUE(a->Controller());
  // Compares pointers: one shared object, not two with the same content.
  EXPECT_EQ(a->Controller(), b->Controller());
  EXPECT_FLOAT_EQ(a->Speed(), 2.0f);
  EXPECT_EQ(StateOf(*a), "Closed");

  auto bad = build("animation/Bad.controller.json");
  ASSERT_FALSE(bad.Ok());
  // The scene adds its own place, from file to field, in front of the controller's message, so one
  // line leads from the scene to the faulty condition.
  EXPECT_NE(bad.ErrorMessage().find("Scenes/Door.scene.json: object 'A', component 'Animator', "
                                    "field 'controller': animation/Bad.controller.json: layers[0], "
                                    "state 'Idle', transitions[0], conditions[0]: unknown "
                                    "parameter 'Gone'"),
            std::string::npos)
      << bad.ErrorMessage();

  auto missing = build("animation/None.controller.json");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.ErrorMessage().find("field 'controller': animation/None.controller.json"),
            std::string::npos)
      << missing.ErrorMessage();
}

// --- opacity

// An opacity a clip may drive; `fadesChildren` makes it win over the object's others.
class Fader : public Component, public AlphaTarget {
 public:
  float alpha = 1.0f;
  bool fadesChildren = false;
  // The animator reads the rest value through this and writes through the setter below, so tests
  // can watch the plain alpha field.
  float AnimatedAlpha() const override { return alpha; }
  void SetAnimatedAlpha(float a) override { alpha = a; }
  bool FadesChildren() const override { return fadesChildren; }
};

// The track is not additive and runs from 1 to 0 in one second, so the opacity at a given time
// does not depend on the rest value.
constexpr const char* kFadeOut = R"({"layers": [{"states": [
  {"name": "Idle", "default": true, "loop": true},
  {"name": "Fade", "length": 1.0, "next": "Idle",
   "clip": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}}]}]})";

TEST_F(AnimatorTest, AnAlphaTrackFadesTheObjectAndItsRestComesBack) {
  Animator& a = Make(kFadeOut);
  Fader& own = model->AddComponent<Fader>();
  own.alpha = 0.8f;  // the rest value, taken when the animator binds
  Steps(1);
  a.Play("Fade");
  Steps(15);  // half a second at 30 frames a second
  // Half way gives 0.5 from the curve itself. Scaled by the rest value it would be 0.4, which the
  // tolerance of 0.02 shuts out.
  EXPECT_NEAR(own.alpha, 0.5f, 0.02f);
  Steps(16);  // the fade is over; back in "Idle", which leaves opacity alone
  EXPECT_EQ(StateOf(a), "Idle");
  // 31 frames since Play have passed the 30 frame fade. The value comes back to 0.8 and neither
  // stays at 0 nor jumps to the 1 the clip began with.
  EXPECT_NEAR(own.alpha, 0.8f, 1e-5f);
}

TEST_F(AnimatorTest, AnAlphaTrackPrefersWhatFadesChildrenAndSurvivesItsTargetGoing) {
  Animator& a = Make(kFadeOut);
  // Added first, so that picking the first target found would choose this one and fail the test.
  Fader& graphic = model->AddComponent<Fader>();
  Fader& group = model->AddComponent<Fader>();
  group.fadesChildren = true;
  // Both targets are in place before the first step, so the animator has the full choice when it
  // starts playing.
  Steps(1);
  a.Play("Fade");
  Steps(15);
  EXPECT_NEAR(group.alpha, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(graphic.alpha, 1.0f);
  // Removes the target in the middle of the fade, while the track still has half a second to go.
  world.Destroy(group);
  Steps(3);  // nothing to drive any more, and nothing dangles
  // The track does not move over to the remaining Fader: after 18 frames it would have been driven
  // to about 0.4.
  EXPECT_FLOAT_EQ(graphic.alpha, 1.0f);
}

}  // namespace
}  // namespace engine
