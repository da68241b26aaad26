/*
 * Checks in which frame a coroutine that waits on a tween goes on: after completion, after a kill,
 * and at once when there is nothing to wait for. WaitFor notes the frame before and after its
 * wait, so the tests compare the journal with exact frame numbers.
 */
#include "engine/tween/TweenWait.h"

#include <gtest/gtest.h>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using tween_test::Journal;
using tween_test::Note;
using tween_test::Probe;
using tween_test::StepFrames;

Routine WaitFor(Journal* journal, TweenPtr tween) {
  Note(*journal, "waiting");
  co_await WaitForCompletion(tween);
  Note(*journal, "resumed");
}

class TweenWaitTest : public testing::Test {
 protected:
  TweenPtr MakeTween(float duration) {
    return tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, duration);
  }

  // Declared before world so that it outlives it, since routines and callbacks write to it. probe
  // is made from world and has to follow it.
  Journal journal;
  World world;
  float value = 0.0f;
  Probe& probe = world.CreateGameObject("probe").AddComponent<Probe>();
};

TEST_F(TweenWaitTest, AWaitingRoutineGoesOnInTheFrameAfterTheTweenCompletes) {
  TweenPtr tween = MakeTween(0.1f);
  tween->OnComplete([this] { Note(journal, "complete"); });
  StartRoutine(probe, WaitFor(&journal, tween));
  StepFrames(world, 5);
  // Routines run before tweens in a frame.
  EXPECT_EQ(journal, (Journal{"waiting@0", "complete@3", "resumed@4"}));
}

TEST_F(TweenWaitTest, AKilledTweenReleasesTheWait) {
  TweenPtr tween = MakeTween(1.0f);
  StartRoutine(probe, WaitFor(&journal, tween));
  world.Step();
  tween->Kill();
  // The kill falls between frames 1 and 2, so the first of these steps resumes the routine.
  StepFrames(world, 2);
  EXPECT_EQ(journal, (Journal{"waiting@0", "resumed@2"}));
}

TEST_F(TweenWaitTest, NoTweenOrAFinishedOneDoesNotWaitAtAll) {
  StartRoutine(probe, WaitFor(&journal, nullptr));
  TweenPtr done = MakeTween(0.0f);
  // The zero-length tween finishes in this step, so both notes of the second wait carry frame 1.
  world.Step();
  StartRoutine(probe, WaitFor(&journal, done));
  EXPECT_EQ(journal, (Journal{"waiting@0", "resumed@0", "waiting@1", "resumed@1"}));
}

}  // namespace
}  // namespace engine
