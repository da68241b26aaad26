/*
 * Plays sequences frame by frame in a real World and checks the values their steps write and the
 * order of the callbacks. Steps are appended, joined or inserted on a timeline, and the sequence,
 * not the manager, then starts, advances, rewinds and kills them. Most tests build a timeline from
 * the fixture's linear tweens, step the world and compare either the traced floats or a journal
 * whose entries end in the frame number. The remaining tests cover nesting, early completion,
 * refused steps and a target destroyed while its step is running.
 */
#include "engine/tween/Sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::Pointwise;
using tween_test::Journal;
using tween_test::Near;
using tween_test::Note;
using tween_test::StepFrames;
using tween_test::Trace;

// Sequences of linear tweens of 0.1 s (three frames) on a few floats.
class SequenceTest : public testing::Test {
 protected:
  // The getter and setter hold a reference to the float, so it has to outlive the tween. Linear
  // easing replaces the default curve so that each frame of a 0.1 s tween covers a third of the
  // way.
  TweenPtr To(float& value, float end, float duration = 0.1f) {
    TweenPtr tween =
        tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    tween->SetEase(Ease::Linear);
    return tween;
  }
  // Handlers are added to those already there, so a test can still attach its own. Entries read
  // like "first:start@1", with the frame number after the at sign.
  void Record(Tween& tween, const std::string& name) {
    tween.OnStart([this, name] { Note(journal, name + ":start"); })
        .OnComplete([this, name] { Note(journal, name + ":complete"); })
        .OnKill([this, name] { Note(journal, name + ":kill"); });
  }
  std::function<void()> Mark(const std::string& what) {
    return [this, what] { Note(journal, what); };
  }

  // Declared before the world and so destroyed after it, which keeps it valid for handlers still
  // held by tweens at teardown.
  Journal journal;
  World world;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
};

TEST_F(SequenceTest, AFadeInHoldAndFadeOut) {
  SequencePtr card = tweens::Sequence();
  // The last step must take its start from the value at the end of the hold. Read when it was
  // made, the start would be 0 and the fade-out would go from 0 to 0.
  card->Append(To(a, 1.0f)).AppendInterval(0.1f).Append(To(a, 0.0f));
  EXPECT_FLOAT_EQ(card->Duration(), 0.3f);
  EXPECT_THAT(
      Trace(world, 10, a),
      Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 1, 1, 1, 1, 2 / 3.f, 1 / 3.f, 0, 0}));
  EXPECT_FALSE(card->IsActive());
}

TEST_F(SequenceTest, ALaterStepReadsItsStartWhenTheTimelineReachesIt) {
  SequencePtr card = tweens::Sequence();
  card->Append(To(a, 1.0f)).AppendInterval(0.1f).Append(To(a, 0.0f));
  // Four frames end inside the hold, which covers frames 4 to 6. The new value then stays for two
  // frames, and the fade goes from 0.5 to 0 in steps of 1/6.
  StepFrames(world, 4);
  a = 0.5f;  // changed during the hold
  EXPECT_THAT(Trace(world, 5, a),
              Pointwise(Near(), std::vector<float>{0.5f, 0.5f, 1 / 3.f, 1 / 6.f, 0}));
}

TEST_F(SequenceTest, JoinedAndInsertedTweensRunAlongside) {
  SequencePtr s = tweens::Sequence();
  // Join starts b together with a, and Insert puts c at 0.1 s regardless of what is already there.
  // The length is the latest end, here 0.2 s, which b and c both reach.
  s->Append(To(a, 1.0f)).Join(To(b, -1.0f, 0.2f)).Insert(0.1f, To(c, 3.0f));
  EXPECT_FLOAT_EQ(s->Duration(), 0.2f);
  world.Step();
  EXPECT_NEAR(a, 1 / 3.f, 1e-5f);
  EXPECT_NEAR(b, -1 / 6.f, 1e-5f);
  EXPECT_EQ(c, 0.0f);
  StepFrames(world, 3);
  EXPECT_EQ(a, 1.0f);
  EXPECT_NEAR(b, -4 / 6.f, 1e-5f);
  // c has played one of its three frames by frame 4, so it is a third of the way to 3.
  EXPECT_NEAR(c, 1.0f, 1e-5f);
  StepFrames(world, 2);
  EXPECT_EQ(b, -1.0f);
  EXPECT_EQ(c, 3.0f);
  EXPECT_FALSE(s->IsActive());
}

// Items at the same time run in the order they were added, so "begin" comes before the start of
// first. InsertCallback at 0.05 s doesn't move the end of the timeline, so "end" still lands at
// 0.2 s, in frame 6. A finished step isn't killed in frame 3 but together with its sequence, just
// before it.
TEST_F(SequenceTest, CallbacksAndCompletionsComeInTimelineOrder) {
  SequencePtr s = tweens::Sequence();
  TweenPtr first = To(a, 1.0f);
  Record(*first, "first");
  s->InsertCallback(0.0f, Mark("begin"))
      .Append(first)
      .AppendCallback(Mark("after first"))
      .AppendInterval(0.1f)
      .InsertCallback(0.05f, Mark("inside first"))
      .AppendCallback(Mark("end"));
  Record(*s, "seq");
  StepFrames(world, 8);
  EXPECT_EQ(journal, (Journal{"seq:start@1", "begin@1", "first:start@1", "inside first@2",
                              "first:complete@3", "after first@3", "end@6", "seq:complete@6",
                              "first:kill@6", "seq:kill@6"}));
}

// The way back starts with b, the last step, and a stays at 1 until b is back at 0. Each direction
// takes six frames, and the thirteenth shows that nothing moves afterwards.
TEST_F(SequenceTest, AYoyoSequencePlaysItsStepsBackInReverseOrder) {
  SequencePtr s = tweens::Sequence();
  s->Append(To(a, 1.0f)).Append(To(b, 1.0f)).AppendCallback(Mark("turn"));
  s->SetLoops(2, LoopType::Yoyo);
  std::vector<float> as;
  std::vector<float> bs;
  for (int i = 0; i < 13; ++i) {
    world.Step();
    as.push_back(a);
    bs.push_back(b);
  }
  EXPECT_THAT(as, Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 1, 1, 1, 1, 1, 1, 1,
                                                       2 / 3.f, 1 / 3.f, 0, 0}));
  EXPECT_THAT(bs, Pointwise(Near(), std::vector<float>{0, 0, 0, 1 / 3.f, 2 / 3.f, 1, 2 / 3.f,
                                                       1 / 3.f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(journal, (Journal{"turn@6"}));  // not again on the way back
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, ARestartingSequenceRewindsItsStepsAndFiresCallbacksEachLoop) {
  SequencePtr s = tweens::Sequence();
  s->Append(To(a, 1.0f)).AppendCallback(Mark("loop end"));
  s->SetLoops(3);
  // In frames 3 and 6 the traced value is 0, not 1: the loop's end and the rewind for the next
  // loop fall in the same frame. The callback at the end still fires, and only the last loop
  // leaves a at 1.
  EXPECT_THAT(Trace(world, 9, a),
              Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 0, 1 / 3.f, 2 / 3.f, 0,
                                                   1 / 3.f, 2 / 3.f, 1}));
  EXPECT_EQ(journal, (Journal{"loop end@3", "loop end@6", "loop end@9"}));
}

TEST_F(SequenceTest, ASequenceInsideASequencePlaysAsOneStep) {
  SequencePtr inner = tweens::Sequence();
  inner->Append(To(a, 1.0f)).Append(To(b, 1.0f));
  SequencePtr outer = tweens::Sequence();
  outer->Append(inner).Append(To(c, 1.0f)).SetLoops(2, LoopType::Yoyo);
  // Passing false asks for the length of one loop: 0.2 s for the inner sequence plus 0.1 s for c.
  EXPECT_FLOAT_EQ(outer->Duration(false), 0.3f);
  StepFrames(world, 5);
  EXPECT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 2 / 3.f, 1e-4f);
  EXPECT_EQ(c, 0.0f);
  StepFrames(world, 4);  // to the end and one step back
  EXPECT_NEAR(c, 1.0f, 1e-4f);
  EXPECT_NEAR(b, 1.0f, 1e-4f);
  // Eighteen frames in total, nine each way. The inner sequence has to run backwards as a whole
  // for a and b to return to 0.
  StepFrames(world, 9);
  EXPECT_NEAR(a, 0.0f, 1e-4f);
  EXPECT_NEAR(b, 0.0f, 1e-4f);
  EXPECT_NEAR(c, 0.0f, 1e-4f);
  EXPECT_FALSE(inner->IsActive());
}

TEST_F(SequenceTest, NestedTweensFollowTheSequenceNotTheManager) {
  TweenPtr inner = To(a, 1.0f);
  SequencePtr s = tweens::Sequence();
  s->Append(inner).SetDelay(0.1f);
  EXPECT_TRUE(inner->IsNested());
  // The nested tween isn't counted, since only the sequence is advanced by the manager.
  EXPECT_EQ(tweens::Manager().ActiveCount(), 1);
  StepFrames(world, 3);  // the sequence's delay
  EXPECT_NEAR(a, 0.0f, 1e-6f);
  s->Pause();
  StepFrames(world, 3);
  EXPECT_NEAR(a, 0.0f, 1e-6f);
  {
    ScopedLogCapture log;
    // Play on a nested tween only logs a message. The next three frames show that it neither
    // starts the tween nor resumes the paused sequence.
    inner->Play();  // the sequence decides
    EXPECT_TRUE(log.Contains("part of a sequence"));
  }
  StepFrames(world, 3);
  EXPECT_NEAR(a, 0.0f, 1e-6f);
  s->Play();
  StepFrames(world, 3);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FALSE(inner->IsActive());  // dies with its sequence
}

TEST_F(SequenceTest, KillingASequenceKillsItsStepsWithoutCompletingThem) {
  TweenPtr first = To(a, 1.0f);
  TweenPtr second = To(b, 1.0f);
  Record(*first, "first");
  Record(*second, "second");
  SequencePtr s = tweens::Sequence();
  s->Append(first).Append(second).AppendCallback(Mark("end"));
  Record(*s, "seq");
  StepFrames(world, 2);
  s->Kill();
  StepFrames(world, 5);
  EXPECT_NEAR(a, 2 / 3.f, 1e-5f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(first->IsActive());
  EXPECT_FALSE(second->IsActive());
  // The second step was never reached, so it reports a kill without a start. Steps are killed in
  // timeline order before the sequence itself, and neither "end" nor any completion appears.
  EXPECT_EQ(journal, (Journal{"seq:start@1", "first:start@1", "first:kill@2", "second:kill@2",
                              "seq:kill@2"}));
}

TEST_F(SequenceTest, KillingWithCompletionPlaysEveryStepToItsEnd) {
  TweenPtr first = To(a, 1.0f);
  TweenPtr second = To(b, 1.0f);
  Record(*first, "first");
  Record(*second, "second");
  SequencePtr s = tweens::Sequence();
  s->Append(first).Append(second).AppendCallback(Mark("end"));
  Record(*s, "seq");
  world.Step();
  // What is left of the timeline runs at once and in order, including the start of the untouched
  // second step and the "end" callback. The kills follow only after the sequence has completed.
  s->Kill(true);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(journal, (Journal{"seq:start@1", "first:start@1", "first:complete@1", "second:start@1",
                              "second:complete@1", "end@1", "seq:complete@1", "first:kill@1",
                              "second:kill@1", "seq:kill@1"}));
}

TEST_F(SequenceTest, CompleteBeforeTheFirstUpdateRunsTheWholeTimeline) {
  SequencePtr s = tweens::Sequence();
  s->Append(To(a, 1.0f)).AppendInterval(1.0f).Append(To(b, 2.0f)).AppendCallback(Mark("end"));
  // No frame has run, so the callback is stamped with frame 0. The long interval is skipped over
  // rather than waited for, and the sequence then kills itself.
  s->Complete();
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(journal, (Journal{"end@0"}));
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, PrependIntervalDelaysEverythingAddedSoFar) {
  SequencePtr s = tweens::Sequence();
  // The interval moves the first tween to 0.1 s, and Join has to use that moved start. If it kept
  // the old one, b would already be at 1 after three frames.
  s->Append(To(a, 1.0f)).PrependInterval(0.1f).Join(To(b, 1.0f));
  EXPECT_FLOAT_EQ(s->Duration(), 0.2f);
  StepFrames(world, 3);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  world.Step();
  EXPECT_NEAR(a, 1 / 3.f, 1e-5f);
  EXPECT_NEAR(b, 1 / 3.f, 1e-5f);
}

TEST_F(SequenceTest, RefusesTweensThatCannotBelongToIt) {
  ScopedLogCapture log;
  TweenPtr running = To(a, 1.0f);
  // This step is what starts the tween and makes it unfit for a sequence.
  world.Step();
  SequencePtr s = tweens::Sequence();
  s->Append(running);
  EXPECT_TRUE(log.Contains("already started"));
  s->Append(*s);
  EXPECT_TRUE(log.Contains("itself"));
  TweenPtr killed = To(b, 1.0f);
  killed->Kill();
  s->Append(killed);
  EXPECT_TRUE(log.Contains("killed"));
  TweenPtr taken = To(b, 1.0f);
  // The other sequence's handle is dropped at once, yet the tween still counts as belonging to it.
  tweens::Sequence()->Append(taken);
  s->Append(taken);
  EXPECT_TRUE(log.Contains("already belongs"));
  EXPECT_EQ(s->ItemCount(), 0);

  s->Append(To(c, 1.0f));
  world.Step();
  s->Append(To(c, 2.0f));
  // The longer phrase is needed because "already started" also matches the message for the running
  // tween above.
  EXPECT_TRUE(log.Contains("the sequence has already started"));
  EXPECT_EQ(s->ItemCount(), 1);
}

TEST_F(SequenceTest, EndlessLoopsInsideASequencePlayOnce) {
  ScopedLogCapture log;
  // An endless step would give the timeline no finite length, so it is cut to a single loop and a
  // message is logged.
  TweenPtr endless = To(a, 1.0f);
  endless->SetLoops(-1);
  SequencePtr s = tweens::Sequence();
  s->Append(endless);
  EXPECT_TRUE(log.Contains("endless"));
  StepFrames(world, 3);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FALSE(s->IsActive());
}

TEST_F(SequenceTest, ADestroyedTargetDropsItsStepAndTheRestPlaysOn) {
  GameObject& object = world.CreateGameObject("o");
  SequencePtr s = tweens::Sequence();
  // No link is set here: the move tween ends with its object by itself. The joined tween needs six
  // frames, one before the destruction and five after it.
  TweenPtr move = tweens::LocalMoveX(object.GetTransform(), 5.0f, 0.1f);
  s->Append(move).Join(To(a, 1.0f, 0.2f));
  world.Step();
  world.DestroyImmediate(object);
  StepFrames(world, 5);
  EXPECT_FALSE(move->IsActive());
  EXPECT_EQ(a, 1.0f);
}

}  // namespace
}  // namespace engine
