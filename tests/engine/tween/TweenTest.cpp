/*
 * Follows single tweens through their whole life: start, delay, loops, pausing, jumping,
 * completion and kill. The fixture drives one float through a getter and setter, counts the setter
 * calls and writes each reported event with its frame number into a journal, so tests can check
 * both values and the order of events. Time passes only through the world's steps, 30 a second
 * unless a test sets another rate, while direct calls such as Complete, Goto or Kill act at once
 * between frames. Later tests call back into a tween from its own handlers and tie it to an
 * object's life.
 */
#include "engine/tween/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "support/CaseName.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using testing::Pointwise;
using tween_test::Journal;
using tween_test::Near;
using tween_test::Note;
using tween_test::StepFrames;
using tween_test::Trace;

// One float driven by tweens, with a journal of what the tweens report.
class TweenTest : public testing::Test {
 protected:
  // Linear by default so that expected values are plain fractions of the frames played. The setter
  // also counts its calls, which shows writes that don't change the value.
  TweenPtr Float(float end, float duration, Ease ease = Ease::Linear) {
    TweenPtr tween = tweens::To([this] { return value; },
                                [this](float v) {
                                  value = v;
                                  ++sets;
                                },
                                end, duration);
    tween->SetEase(ease);
    return tween;
  }
  // Entries read like "t:step@15". A step is reported at the end of each loop, and complete only
  // once after the last one.
  void Record(Tween& tween, const std::string& name) {
    tween.OnStart([this, name] { Note(journal, name + ":start"); })
        .OnStepComplete([this, name] { Note(journal, name + ":step"); })
        .OnComplete([this, name] { Note(journal, name + ":complete"); })
        .OnKill([this, name] { Note(journal, name + ":kill"); });
  }

  Journal journal;  // outlives the world, whose teardown may still write to it
  World world;
  float value = 0.0f;
  // Stays at 0 as long as no tween has written, even where the value alone couldn't show it.
  int sets = 0;
};

TEST_F(TweenTest, AHalfSecondTweenEndsInTheFifteenthFrameAtThirtyFrames) {
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  StepFrames(world, 14);
  EXPECT_NEAR(value, 14.0f / 15.0f, 1e-5f);
  EXPECT_FALSE(tween->IsComplete());
  world.Step();
  // Compared exactly: the last update has to land on the end value, not merely close to it.
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_FALSE(tween->IsActive());  // auto-killed
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@15", "t:complete@15", "t:kill@15"}));
  StepFrames(world, 3);
  // Fifteen frames made fifteen calls, so neither the start nor the frames after the kill called
  // the setter.
  EXPECT_EQ(sets, 15);
}

struct RateCase {
  int fps;
  float duration;
  // The first frame whose time reaches the duration: 0.5 s at 15 fps is 7.5 frames, so the tween
  // ends in frame 8.
  std::int64_t endFrame;
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.duration << " s at " << c.fps << " fps";
}

class FrameRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(FrameRateTest, ATweenEndsInTheFrameThatReachesItsDuration) {
  const RateCase& c = GetParam();
  World world;
  world.SetTargetFrameRate(c.fps);
  std::int64_t completedIn = 0;
  float value = 0.0f;
  tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, c.duration)->OnComplete([&] {
    completedIn = world.GetTime().frameCount;
  });
  // One frame more than expected, so that a tween ending one frame late reports that frame instead
  // of 0.
  StepFrames(world, static_cast<int>(c.endFrame) + 1);
  EXPECT_EQ(completedIn, c.endFrame);
}

// At 25, 50 and 20 fps the summed float deltas fall just short of the duration.
INSTANTIATE_TEST_SUITE_P(CommonRates, FrameRateTest,
                         testing::Values(RateCase{30, 0.5f, 15}, RateCase{15, 0.5f, 8},
                                         RateCase{60, 0.5f, 30}, RateCase{25, 1.0f, 25},
                                         RateCase{50, 0.5f, 25}, RateCase{20, 0.3f, 6}),
                         ::test::ByPrinted);

TEST_F(TweenTest, TheDefaultEaseIsQuadraticOut) {
  tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.2f);
  StepFrames(world, 3);  // half of 0.2 s
  // Quadratic out at 0.5 is 1 - 0.5 * 0.5 = 0.75; a linear tween would be at 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST_F(TweenTest, ADurationOfZeroCompletesAtTheFirstUpdate) {
  TweenPtr tween = Float(4.0f, 0.0f);
  Record(*tween, "t");
  // Making the tween doesn't write anything, even with no duration. The whole life, from start to
  // kill, then takes place in the first update.
  EXPECT_EQ(sets, 0);
  world.Step();
  EXPECT_EQ(value, 4.0f);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@1", "t:complete@1", "t:kill@1"}));
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayIsOver) {
  TweenPtr tween = Float(1.0f, 0.1f);
  tween->SetDelay(0.1f);
  Record(*tween, "t");
  StepFrames(world, 2);
  EXPECT_EQ(sets, 0);
  value = 0.4f;  // moved by someone else during the delay
  world.Step();  // the delay ends exactly here; the tween starts at 0.4
  EXPECT_EQ(journal, (Journal{"t:start@3"}));
  EXPECT_NEAR(value, 0.4f, 1e-5f);
  world.Step();
  // From 0.4 to 1 in three frames is 0.2 a frame. Had the start been read when the tween was made,
  // the value here would be 1/3.
  EXPECT_NEAR(value, 0.6f, 1e-5f);
  StepFrames(world, 2);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(journal.back(), "t:kill@6");
}

TEST_F(TweenTest, YoyoLoopsGoOutAndBack) {
  TweenPtr tween = Float(1.0f, 0.1f);
  tween->SetLoops(2, LoopType::Yoyo);
  Record(*tween, "t");
  // Each loop takes three frames. The tween completes back at 0, where the way back ends, and not
  // at its end value of 1.
  EXPECT_THAT(Trace(world, 7, value),
              Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 1, 2 / 3.f, 1 / 3.f, 0, 0}));
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@3", "t:step@6", "t:complete@6", "t:kill@6"}));
}

TEST_F(TweenTest, RestartLoopsJumpBackAndIncrementalLoopsGoOn) {
  TweenPtr restart = Float(1.0f, 0.1f);
  restart->SetLoops(2, LoopType::Restart);
  // The third frame shows 0 because the end of the first loop is also the start of the second.
  // Only the last loop stays at 1.
  EXPECT_THAT(Trace(world, 6, value),
              Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 0, 1 / 3.f, 2 / 3.f, 1}));

  // The first tween left the float at 1, which the next one would otherwise take as its start.
  value = 0.0f;
  TweenPtr incremental = Float(1.0f, 0.1f);
  // Each loop goes on from where the one before ended, so three loops of 1 add up to 3.
  incremental->SetLoops(3, LoopType::Incremental);
  EXPECT_THAT(Trace(world, 9, value),
              Pointwise(Near(), std::vector<float>{1 / 3.f, 2 / 3.f, 1, 4 / 3.f, 5 / 3.f, 2,
                                                   7 / 3.f, 8 / 3.f, 3}));
  // The count can still be read after the tween has killed itself.
  EXPECT_EQ(incremental->CompletedLoops(), 3);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilCompletedAtTheEndOfTheCurrentLoop) {
  TweenPtr tween = Float(1.0f, 0.1f);
  tween->SetLoops(-1, LoopType::Yoyo);
  Record(*tween, "t");
  StepFrames(world, 100);  // 33 loops and a third
  EXPECT_TRUE(tween->IsPlaying());
  EXPECT_EQ(tween->CompletedLoops(), 33);
  EXPECT_TRUE(std::isinf(tween->Duration()));
  EXPECT_NEAR(tween->ElapsedPercentage(), 1 / 3.f, 1e-3f);
  EXPECT_NEAR(value, 2 / 3.f, 1e-4f);  // loop 34 plays backwards
  // There is no last loop to jump to, so the current one is finished. It is running backwards,
  // which makes its end 0.
  tween->Complete();
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(journal.back(), "t:kill@100");
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItIs) {
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  StepFrames(world, 3);
  tween->Kill();
  // Three of fifteen frames were played, and the kill writes nothing further.
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  StepFrames(world, 20);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_FALSE(tween->IsComplete());
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:kill@3"}));
  tween->Kill(true);  // already dead: nothing happens
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndFiresCompletion) {
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  StepFrames(world, 3);
  // The skipped part is still reported as a finished step and a completion, both before the kill.
  tween->Kill(true);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@3", "t:complete@3", "t:kill@3"}));
}

TEST_F(TweenTest, ATweenKilledBeforeItsFirstUpdateNeverCallsItsSetter) {
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  tween->Kill();
  StepFrames(world, 20);
  EXPECT_EQ(sets, 0);
  // A kill is reported even for a tween that never started, but without a start entry before it.
  EXPECT_EQ(journal, (Journal{"t:kill@0"}));
}

TEST_F(TweenTest, KillWithCompletingBeforeTheFirstUpdateStillStartsAndEnds) {
  value = 2.0f;
  TweenPtr tween = Float(5.0f, 0.5f);
  tween->SetRelative();
  Record(*tween, "t");
  // The start has to be read before the end can be known, since the tween is relative: 2 + 5 = 7.
  // The events carry frame 0 because no frame has run.
  tween->Kill(true);
  EXPECT_EQ(value, 7.0f);  // the start value was read on the way
  EXPECT_EQ(journal, (Journal{"t:start@0", "t:step@0", "t:complete@0", "t:kill@0"}));
}

TEST_F(TweenTest, CompleteKillsUnlessAutoKillIsOffThenRestartPlaysAgain) {
  TweenPtr tween = Float(1.0f, 0.5f);
  // Without this, Complete would kill the tween and Restart would have nothing left to play.
  tween->SetAutoKill(false);
  Record(*tween, "t");
  StepFrames(world, 2);
  tween->Complete();
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_FALSE(tween->IsPlaying());
  tween->Complete();  // once only
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@2", "t:complete@2"}));

  tween->Restart();
  // Restart writes the start value at once, without waiting for the next frame.
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(tween->IsPlaying());
  StepFrames(world, 15);
  EXPECT_EQ(value, 1.0f);
  // Two frames before Restart and fifteen after it. No kill follows, as auto-kill is still off.
  EXPECT_EQ(journal.back(), "t:complete@17");
  EXPECT_TRUE(tween->IsActive());
}

TEST_F(TweenTest, KillingFromItsOwnUpdateStopsTheRestOfThatUpdate) {
  TweenPtr tween = Float(1.0f, 0.1f);
  Record(*tween, "t");
  // A plain pointer, because a TweenPtr stored in the tween's own handler would keep the tween
  // alive through itself.
  Tween* self = tween.get();
  tween->OnUpdate([this, self] {
    Note(journal, "t:update");
    // True in frame 3, when the tween reaches its end. The kill skips the second handler as well
    // as the step and completion that would have followed.
    if (value == 1.0f) self->Kill();
  });
  tween->OnUpdate([this] { Note(journal, "t:second handler"); });
  StepFrames(world, 4);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:update@1", "t:second handler@1", "t:update@2",
                              "t:second handler@2", "t:update@3", "t:kill@3"}));
}

TEST_F(TweenTest, KillingALaterTweenFromACallbackKeepsItFromEverRunning) {
  float other = 0.0f;
  TweenPtr first = Float(1.0f, 0.5f);
  TweenPtr second = tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f);
  // The second tween was made later and so comes later in the same pass. It is killed in frame 1
  // before its turn, and its setter is never called.
  first->OnUpdate([second] { second->Kill(); });
  StepFrames(world, 3);
  EXPECT_EQ(other, 0.0f);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
}

TEST_F(TweenTest, CompleteCalledFromOnUpdateEndsTheTweenOnce) {
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  Tween* self = tween.get();
  // Complete runs in the middle of the tween's own update. The update that called it must not go
  // on to report the step, completion or kill a second time.
  tween->OnUpdate([self] { self->Complete(); });
  world.Step();
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@1", "t:complete@1", "t:kill@1"}));
}

// Adding a handler keeps the earlier ones. The entries are pushed without Note, so they carry no
// frame number.
TEST_F(TweenTest, CompletionHandlersAddUpInTheOrderAdded) {
  TweenPtr tween = Float(1.0f, 0.0f);
  tween->OnComplete([this] { journal.push_back("library"); });
  tween->OnComplete([this] { journal.push_back("caller"); });
  world.Step();
  EXPECT_EQ(journal, (Journal{"library", "caller"}));
}

TEST_F(TweenTest, RelativeAndFrom) {
  value = 2.0f;
  TweenPtr relative = Float(3.0f, 0.1f);
  // The end becomes an offset from the start value, 2 + 3 = 5, instead of the absolute 3.
  relative->SetRelative();
  StepFrames(world, 3);
  EXPECT_EQ(value, 5.0f);

  TweenPtr from = Float(10.0f, 0.1f);
  // Swaps the direction: the tween begins at the given 10 and runs to the value found at its
  // start, 5. After one frame it is at 10 - 5 / 3, about 8.33.
  from->From();
  world.Step();
  EXPECT_NEAR(value, 10.0f + (5.0f - 10.0f) / 3.0f, 1e-4f);
  StepFrames(world, 2);
  EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenTest, PauseHoldsTheClockAndPlayGoesOn) {
  TweenPtr tween = Float(1.0f, 0.5f);
  StepFrames(world, 3);
  tween->Pause();
  EXPECT_FALSE(tween->IsPlaying());
  StepFrames(world, 10);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_NEAR(tween->Elapsed(), 0.1f, 1e-5f);
  tween->Play();
  // Three frames before the pause and twelve after it make the full fifteen; the ten in between
  // don't count.
  StepFrames(world, 12);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, GotoJumpsBothWaysAndReportsProgress) {
  TweenPtr tween = Float(1.0f, 0.5f);
  tween->SetLoops(2, LoopType::Yoyo);
  Record(*tween, "t");
  // Positions run over all loops, here 1 s in total, so 0.25 s is a quarter of the whole but half
  // of the first loop.
  tween->Goto(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_NEAR(tween->ElapsedPercentage(), 0.25f, 1e-5f);
  // The value is 0.5 again, so the loop count is what shows that the tween is now in its second
  // loop.
  tween->Goto(0.75f);  // into the way back
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_EQ(tween->CompletedLoops(), 1);
  EXPECT_NEAR(tween->Elapsed(false), 0.25f, 1e-5f);
  tween->Goto(0.1f);  // back into the first loop
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_EQ(tween->CompletedLoops(), 0);
  EXPECT_FLOAT_EQ(tween->Duration(), 1.0f);
  EXPECT_FLOAT_EQ(tween->Duration(false), 0.5f);
  // The step passed going forward is reported once; the replay back is silent.
  EXPECT_EQ(journal, (Journal{"t:start@0", "t:step@0"}));
  // Goto doesn't stop the tween, which goes on from 0.1 s by one frame.
  world.Step();
  EXPECT_NEAR(value, 0.2f + 1 / 15.f, 1e-5f);
}

TEST_F(TweenTest, ALinkedTweenDiesWithoutCompletingWhenItsObjectIsDestroyed) {
  GameObject& owner = world.CreateGameObject("owner");
  TweenPtr tween = Float(1.0f, 0.5f);
  tween->SetLink(owner);
  Record(*tween, "t");
  StepFrames(world, 2);
  // Only marks the object. The tweens stage of the next frame runs before the destruction, so the
  // tween moves once more, from 2/15 to 3/15.
  world.Destroy(owner);  // goes in this frame's destruction step
  world.Step();
  EXPECT_FALSE(tween->IsActive());
  EXPECT_NEAR(value, 0.2f, 1e-5f);  // frame 3 still played
  StepFrames(world, 20);
  EXPECT_NEAR(value, 0.2f, 1e-5f);
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:kill@3"}));
}

TEST_F(TweenTest, ALinkOutlivedByItsTweenIsReleased) {
  GameObject& owner = world.CreateGameObject("owner");
  TweenPtr tween = Float(1.0f, 0.1f);
  tween->SetLink(owner);
  Record(*tween, "t");
  StepFrames(world, 3);
  ASSERT_FALSE(tween->IsActive());
  tween.reset();  // the tween is freed; the object's destroy step must not reach it
  world.DestroyImmediate(owner);
  world.Step();
  // The journal ends with the tween's own kill, so destroying the object later adds no second one.
  EXPECT_EQ(journal, (Journal{"t:start@1", "t:step@3", "t:complete@3", "t:kill@3"}));
}

TEST_F(TweenTest, LinkingToAnObjectWhoseDestroyHooksHaveRunKillsAtOnce) {
  GameObject& owner = world.CreateGameObject("owner");
  TweenPtr tween = Float(1.0f, 0.5f);
  Record(*tween, "t");
  // Runs while the transform is being torn down, after which no hook would fire.
  owner.GetTransform().AddDestroyHook([&] { tween->SetLink(owner); });
  world.DestroyImmediate(owner);
  EXPECT_FALSE(tween->IsActive());
  world.Step();
  // The link call killed the tween itself, so the frame that follows has nothing left to advance.
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(journal, (Journal{"t:kill@0"}));
}

}  // namespace
}  // namespace engine
