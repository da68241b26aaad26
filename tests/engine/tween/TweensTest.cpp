/*
 * Drives tweens frame by frame through a World and compares what they write with values worked out
 * by hand. Getter and setter tweens run on local variables, transform tweens on the fixture's
 * object or on objects made in the test. Tweens advance inside World::Step, while Goto and Kill
 * take effect between steps. The expected numbers rest on a step of 1/30 s, so 0.1 s is three
 * frames. The default ease is OutQuad, so tests that expect plain fractions ask for Ease::Linear.
 */
#include "engine/tween/Tweens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/engine/math/MathPrinters.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::ElementsAre;
using tween_test::Journal;
using tween_test::Note;
using tween_test::StepFrames;

class TweensTest : public testing::Test {
 protected:
  // Puts completion and kill into the journal under one name, so a test can tell a tween that
  // finished from one that was only killed. The name is captured by value because the callbacks
  // run after this call has returned.
  void Record(Tween& tween, const std::string& name) {
    tween.OnComplete([this, name] { Note(journal, name + ":complete"); }).OnKill([this, name] {
      Note(journal, name + ":kill");
    });
  }

  // Declared before world, so the callbacks of tweens still alive at teardown have a journal to
  // write to.
  Journal journal;
  World world;
  GameObject& object = world.CreateGameObject("target");
  Transform& transform = object.GetTransform();
};

TEST_F(TweensTest, AnIntTweenCallsTheSetterWithEveryIntegerOnTheWay) {
  // A score shown from 3 to 10 over 2 s, one call per update.
  int shown = 3;
  std::vector<int> calls;
  tweens::To([&] { return shown; },
             [&](int v) {
               shown = v;
               calls.push_back(v);
             },
             10, 2.0f)
      ->SetEase(Ease::Linear);
  // Ten steps more than the 2 s need: the count of 60 also shows that no call follows the end.
  StepFrames(world, 70);
  ASSERT_EQ(calls.size(), 60u);
  std::vector<int> distinct;
  for (int v : calls) {
    // Drops only neighbouring repeats, so a skipped number or a step backwards would still show in
    // the list.
    if (distinct.empty() || distinct.back() != v) distinct.push_back(v);
  }
  EXPECT_THAT(distinct, ElementsAre(3, 4, 5, 6, 7, 8, 9, 10));
  // Rounded, not cut: frame 4 is at 3.47, frame 5 at 3.58.
  EXPECT_EQ(calls[3], 3);
  EXPECT_EQ(calls[4], 4);
  EXPECT_EQ(shown, 10);
}

// 0.25 and 0.75 are exact in binary, so both values fall exactly on a half. 2.5 going to 2 rules
// out rounding halves up, and 7.5 going to 8 rules out cutting off.
TEST_F(TweensTest, IntTweensRoundHalfToEven) {
  int shown = 0;
  TweenPtr tween = tweens::To([&] { return shown; }, [&](int v) { shown = v; }, 10, 1.0f);
  tween->SetEase(Ease::Linear);
  tween->Goto(0.25f);  // 2.5
  EXPECT_EQ(shown, 2);
  tween->Goto(0.75f);  // 7.5
  EXPECT_EQ(shown, 8);
}

TEST_F(TweensTest, VectorAndColourTweensBlendEveryComponent) {
  Vector2 v2{0, 0};
  Color c = Color::Black();
  tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{3, -6}, 0.1f)
      ->SetEase(Ease::Linear);
  tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 0.1f)
      ->SetEase(Ease::Linear);
  // One frame of three, so every component is a third of the way. Alpha falls from black's 1
  // toward 0 and stands at 2/3.
  world.Step();
  EXPECT_NEAR(v2.x, 1.0f, 1e-5f);
  EXPECT_NEAR(v2.y, -2.0f, 1e-5f);
  EXPECT_NEAR(c.r, 1 / 3.f, 1e-5f);
  EXPECT_NEAR(c.g, 0.5f / 3.f, 1e-5f);
  EXPECT_NEAR(c.a, 2 / 3.f, 1e-5f);
}

TEST_F(TweensTest, APointWithInOutBackOvershootsAndCallsBackAtEveryUpdate) {
  // A car driven toward an eased point: the point passes the target and comes back.
  Vector3 point{0, 0, 0};
  std::vector<Vector3> driven;
  TweenPtr tween =
      tweens::To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3{10, 0, 0}, 1.0f);
  tween->SetEase(Ease::InOutBack, 1.3f).OnUpdate([&] { driven.push_back(point); });
  StepFrames(world, 40);
  // 1 s is 30 updates; the last ten steps add none.
  ASSERT_EQ(driven.size(), 30u);
  // 7.5 and 22.5 frames in are a quarter and three quarters of the way in time.
  float lowest = 0.0f;
  float highest = 0.0f;
  for (const Vector3& p : driven) {
    lowest = std::min(lowest, p.x);
    highest = std::max(highest, p.x);
  }
  EXPECT_LT(lowest, -0.5f);
  EXPECT_GT(highest, 10.5f);
  // Index 14 is the 15th update, at 0.5 s. It holds the midpoint only because OnUpdate runs after
  // the setter of the same frame.
  EXPECT_NEAR(driven[14].x, 5.0f, 1e-4f);  // half way in time, half way in space
  EXPECT_EQ(point, (Vector3{10, 0, 0}));
}

TEST_F(TweensTest, MovesReachTheirTargetInWorldAndLocalSpace) {
  GameObject& parent = world.CreateGameObject("parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  transform.SetParent(&parent.GetTransform(), false);
  // The target is a world position: under a parent at x = 10, world x = 12 is local x = 2.
  tweens::Move(transform, {12, 4, 0}, 0.1f);
  StepFrames(world, 3);
  EXPECT_EQ(transform.Position(), (Vector3{12, 4, 0}));
  EXPECT_EQ(transform.LocalPosition(), (Vector3{2, 4, 0}));

  tweens::LocalMove(transform, {0, 0, 1}, 0.1f)->SetEase(Ease::Linear);
  world.Step();
  // A third of the way from (2, 4, 0), where the first move ended, to (0, 0, 1).
  EXPECT_EQ(transform.LocalPosition(), (Vector3{4 / 3.f, 8 / 3.f, 1 / 3.f}));
}

TEST_F(TweensTest, OneAxisMovesLeaveTheOtherAxesToOthers) {
  transform.SetLocalPosition({1, 2, 3});
  tweens::LocalMoveY(transform, 5, 0.1f)->SetEase(Ease::Linear);
  world.Step();
  // Keeps the y the tween has reached and changes the other two in mid-flight. A tween that wrote
  // back a whole stored position would undo 7 and 9.
  transform.SetLocalPosition({7, transform.LocalPosition().y, 9});  // someone else moves x, z
  StepFrames(world, 2);
  EXPECT_EQ(transform.LocalPosition(), (Vector3{7, 5, 9}));
  tweens::LocalMoveX(transform, 0, 0.0f);
  tweens::LocalMoveZ(transform, 0, 0.0f);
  world.Step();
  EXPECT_EQ(transform.LocalPosition(), (Vector3{0, 5, 0}));
}

TEST_F(TweensTest, ATwoStepHeightTweenGoesUpQuicklyAndSettlesBack) {
  // A rattle: up 0.05 in 0.02 s, then back in 0.1 s with the default ease.
  transform.SetLocalPosition({0, 1, 0});
  SequencePtr rattle = tweens::Sequence();
  // The first step ends inside frame 1, and the 0.0133 s left over goes to the second. Together
  // they last 0.12 s, or 3.6 frames, so the fourth step finishes the sequence.
  rattle->Append(tweens::LocalMoveY(transform, 1.05f, 0.02f))
      .Append(tweens::LocalMoveY(transform, 1.0f, 0.1f));
  std::vector<float> heights;
  for (int i = 0; i < 4; ++i) {
    world.Step();
    heights.push_back(transform.LocalPosition().y);
  }
  // Frame 1 is 0.0133 s into the way back: 1.05 - 0.05 x OutQuad(0.1333).
  EXPECT_NEAR(heights[0], 1.05f - 0.05f * (1 - (1 - 0.13333f) * (1 - 0.13333f)), 1e-5f);
  EXPECT_NEAR(heights[2], 1.0f + 0.05f * 0.04f, 1e-5f);  // OutQuad(0.8) = 0.96
  EXPECT_EQ(heights[3], 1.0f);
  EXPECT_FALSE(rattle->IsActive());
}

TEST_F(TweensTest, ScaleTweensTheLocalScale) {
  tweens::Scale(transform, Vector3{1.5f, 1.5f, 0}, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  // 0.5 s is 15 frames: the first 15 reach the target, the next 15 play the same way backwards.
  StepFrames(world, 15);
  EXPECT_EQ(transform.LocalScale(), (Vector3{1.5f, 1.5f, 0}));
  StepFrames(world, 15);
  EXPECT_EQ(transform.LocalScale(), Vector3::One());  // a pulse that keeps going
  // The endless pulse has to go first, or it would keep writing the same scale as the next tween.
  tweens::Manager().KillAll();
  tweens::Scale(transform, 2.0f, 0.0f);
  world.Step();
  EXPECT_EQ(transform.LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweensTest, RotationsTakeTheShortWayRound) {
  GameObject& bar = world.CreateGameObject("bar");
  bar.GetTransform().SetLocalEulerAngles({0, 0, 270});  // the same as -90
  TweenPtr open = tweens::LocalRotate(bar.GetTransform(), {0, 0, 0}, 0.2f);
  open->SetEase(Ease::Linear);
  // Half of the six frames. The short way from 270 to 0 passes 315, which is -45; blending the
  // plain angles would give 135.
  StepFrames(world, 3);
  EXPECT_LT(Quaternion::Angle(bar.GetTransform().LocalRotation(), Quaternion::Euler(0, 0, -45)),
            0.01f);
  StepFrames(world, 3);
  EXPECT_LT(Quaternion::Angle(bar.GetTransform().LocalRotation(), Quaternion::Identity()), 0.01f);

  tweens::Rotate(transform, {0, 90, 0}, 0.1f);
  tweens::LocalRotateQuaternion(bar.GetTransform(), Quaternion::Euler(90, 0, 0), 0.1f);
  StepFrames(world, 3);
  EXPECT_LT(Quaternion::Angle(transform.Rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
  EXPECT_LT(Quaternion::Angle(bar.GetTransform().LocalRotation(), Quaternion::Euler(90, 0, 0)),
            0.01f);
}

TEST_F(TweensTest, ATransformTweenStartsFromWhereTheTargetIsAfterItsDelay) {
  TweenPtr move = tweens::LocalMove(transform, {10, 0, 0}, 0.1f);
  move->SetDelay(0.1f).SetEase(Ease::Linear);
  StepFrames(world, 2);
  // Moved during the delay, to show that the start value is read when the delay ends. A third of
  // the way from 4 to 10 is 6; a start taken at creation would give 3.33.
  transform.SetLocalPosition({4, 0, 0});
  StepFrames(world, 2);  // started at frame 3 from x = 4
  EXPECT_NEAR(transform.LocalPosition().x, 6.0f, 1e-4f);
}

TEST_F(TweensTest, ATransformTweenDiesQuietlyWhenItsTargetIsGone) {
  TweenPtr move = tweens::LocalMove(transform, {10, 0, 0}, 0.5f);
  Record(*move, "move");
  StepFrames(world, 2);
  // object and transform are not used after this; the second half works on a new object. The tween
  // finds its target gone in the next step, hence a kill in frame 3 and no completion.
  world.DestroyImmediate(object);
  world.Step();
  EXPECT_FALSE(move->IsActive());
  EXPECT_EQ(journal, (Journal{"move:kill@3"}));

  // Destroyed at the end of a frame, before the tween ever ran.
  GameObject& other = world.CreateGameObject("other");
  TweenPtr scale = tweens::Scale(other.GetTransform(), 3.0f, 0.5f);
  Record(*scale, "scale");
  // Destroy waits for the end of frame 4, unlike DestroyImmediate, so the kill is noted in frame
  // 5.
  world.Destroy(other);
  world.Step();  // the scale tween advances once, then the object goes
  world.Step();
  EXPECT_FALSE(scale->IsActive());
  EXPECT_EQ(journal.back(), "scale:kill@5");
  scale->Complete();  // nothing to complete any more
  EXPECT_EQ(journal.back(), "scale:kill@5");
}

TEST_F(TweensTest, ATransformTweenWhoseTargetWentBeforeItStartedNeverTouchesIt) {
  GameObject& other = world.CreateGameObject("other");
  TweenPtr move = tweens::Move(other.GetTransform(), {1, 1, 1}, 0.5f);
  Record(*move, "move");
  world.DestroyImmediate(other);
  // Kill(true) asks for completion first. With the target gone only the kill is noted, in frame 0
  // because the world has not been stepped.
  move->Kill(true);  // cannot complete: the target is gone
  EXPECT_EQ(journal, (Journal{"move:kill@0"}));
}

TEST_F(TweensTest, APunchOfTheScaleWobblesAndEndsExactlyAtTheStart) {
  // A touch wobble: punch (0.08, 0.8, 0), 1 s, 4 vibrations, elasticity 0.01.
  const Vector3 start{1.2f, 0.9f, 1.0f};
  transform.SetLocalScale(start);
  TweenPtr punch = tweens::PunchScale(transform, {0.08f, 0.8f, 0}, 1.0f, 4, 0.01f);
  float highest = start.y;
  float lowest = start.y;
  // Stops one frame before the end of the 30, so the samples cover the wobble without the final
  // value.
  for (int i = 0; i < 29; ++i) {
    world.Step();
    highest = std::max(highest, transform.LocalScale().y);
    lowest = std::min(lowest, transform.LocalScale().y);
    EXPECT_EQ(transform.LocalScale().z, start.z);
  }
  EXPECT_GT(highest, start.y + 0.6f);
  EXPECT_GT(lowest, start.y - 0.01f);  // hardly any swing back
  world.Step();
  EXPECT_FALSE(punch->IsActive());
  // Compared as single floats, which EXPECT_EQ takes exactly: the punch must leave no rounding
  // residue in the scale.
  EXPECT_EQ(transform.LocalScale().x, start.x);
  EXPECT_EQ(transform.LocalScale().y, start.y);
  EXPECT_EQ(transform.LocalScale().z, start.z);
}

TEST_F(TweensTest, PunchesOfPositionAndRotationComeBackToTheStart) {
  transform.SetLocalPosition({1, 2, 3});
  transform.SetLocalEulerAngles({0, 30, 0});
  const Quaternion startRotation = transform.LocalRotation();
  tweens::PunchPosition(transform, {0, 1, 0}, 0.5f);
  tweens::PunchRotation(transform, {0, 0, 20}, 0.5f, 2);
  StepFrames(world, 2);
  // Both must have left the start by now, or the return after frame 15 would prove nothing.
  EXPECT_NE(transform.LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_GT(Quaternion::Angle(transform.LocalRotation(), startRotation), 1.0f);
  StepFrames(world, 13);
  EXPECT_EQ(transform.LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(transform.LocalRotation(), startRotation);
}

TEST_F(TweensTest, ATextTweenTypesOverThePlaceholderOneCharacterAtATime) {
  // Twenty characters at 0.09 s each.
  const std::string full = "<b>abcdefghij</b>klmnopqrst";
  std::string shown;
  TweenPtr text = tweens::Text([&](const std::string& s) { shown = s; }, std::string(20, '_'), full,
                               20 * 0.09f);
  text->SetEase(Ease::Linear);
  StepFrames(world, 3);  // 0.1 s: one character
  EXPECT_EQ(shown, "<b>a" + std::string(19, '_'));
  StepFrames(world, 51);  // 1.8 s
  EXPECT_EQ(shown, full);
  EXPECT_FALSE(text->IsActive());
}

}  // namespace
}  // namespace engine
