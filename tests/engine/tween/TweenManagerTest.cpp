/*
 * Checks when the manager first advances a tween, in which order it goes through them, and what it
 * counts and drops. The outcome depends on where in the frame a tween is made: in Update it still
 * moves in the same frame, while in the late step or during the tweens stage it waits for the
 * next. Expected values of 1/15 come from a 0.5 s linear tween after one frame at 30 frames a
 * second.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace engine {
namespace {

using tween_test::Journal;
using tween_test::Note;
using tween_test::Probe;
using tween_test::StepFrames;

// Callers may ignore the returned handle, because the tween goes on playing without it. The float
// is held by reference and has to outlive the tween.
TweenPtr Linear(float& value, float end, float duration) {
  TweenPtr tween =
      tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  tween->SetEase(Ease::Linear);
  return tween;
}

TEST(TweenManagerTest, ATweenMadeInUpdateAdvancesInThatFramesTweensStage) {
  World world;
  float value = 0.0f;
  Probe& probe = world.CreateGameObject("probe").AddComponent<Probe>();
  probe.onUpdate = [&] {
    if (world.GetTime().frameCount == 1) Linear(value, 1.0f, 0.5f);
  };
  world.Step();
  EXPECT_NEAR(value, 1.0f / 15.0f, 1e-6f);
}

TEST(TweenManagerTest, ATweenMadeInTheLateStepFirstAdvancesNextFrame) {
  World world;
  float value = 0.0f;
  // Tells a setter that wasn't called from one that wrote the start value, since both leave value
  // at 0.
  bool set = false;
  Probe& probe = world.CreateGameObject("probe").AddComponent<Probe>();
  probe.onLate = [&] {
    if (world.GetTime().frameCount == 1) {
      tweens::To([&] { return value; },
                 [&](float v) {
                   value = v;
                   set = true;
                 },
                 1.0f, 0.5f)
          ->SetEase(Ease::Linear);
    }
  };
  world.Step();
  EXPECT_FALSE(set);
  world.Step();
  EXPECT_NEAR(value, 1.0f / 15.0f, 1e-6f);
}

TEST(TweenManagerTest, ATweenMadeDuringTheTweensStageFirstAdvancesNextFrame) {
  Journal journal;
  World world;
  float first = 0.0f;
  float second = 0.0f;
  Linear(first, 1.0f, 0.1f)->OnComplete([&] {
    Note(journal, "first done");
    Linear(second, 1.0f, 0.5f)->OnStart([&] { Note(journal, "second start"); });
  });
  StepFrames(world, 3);
  // The second tween is made inside the pass of frame 3 and must not be picked up by that same
  // pass.
  EXPECT_EQ(second, 0.0f);
  world.Step();
  EXPECT_NEAR(second, 1.0f / 15.0f, 1e-6f);
  EXPECT_EQ(journal, (Journal{"first done@3", "second start@4"}));
}

TEST(TweenManagerTest, TweensAdvanceInTheOrderTheyWereMade) {
  Journal journal;
  World world;
  float shared = 0.0f;
  TweenPtr a = tweens::To([&] { return shared; }, [&](float v) { shared = v; }, 10.0f, 1.0f);
  // This tween writes negative numbers, so the sign of the shared float shows which of the two
  // wrote last.
  TweenPtr b = tweens::To([] { return 0.0f; }, [&](float v) { shared = -v; }, 10.0f, 1.0f);
  a->OnUpdate([&] { Note(journal, "a"); });
  b->OnUpdate([&] { Note(journal, "b"); });
  StepFrames(world, 2);
  EXPECT_LT(shared, 0.0f);  // b wrote last
  EXPECT_EQ(journal, (Journal{"a@1", "b@1", "a@2", "b@2"}));
}

TEST(TweenManagerTest, CountsAndKillsOnlyTheTweensItAdvancesItself) {
  World world;
  float x = 0.0f;
  float y = 0.0f;
  TweenManager& manager = world.Service<TweenManager>();
  TweenPtr loose = Linear(x, 1.0f, 1.0f);
  SequencePtr sequence = tweens::Sequence();
  sequence->Append(Linear(y, 2.0f, 1.0f));
  // The loose tween and the sequence make two; the tween inside the sequence would be a third if
  // it were counted.
  EXPECT_EQ(manager.ActiveCount(), 2);
  world.Step();
  // The nested tween still reaches its end, because completing the sequence completes its steps.
  manager.KillAll(true);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_FALSE(sequence->IsActive());
  EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST(TweenManagerTest, TweensStillAliveWhenTheWorldEndsAreDroppedWithoutCallbacks) {
  bool called = false;
  float value = 0.0f;
  TweenPtr tween;
  {
    // The inner scope ends the world while the handle lives on, so the tween can still be asked
    // for its state afterwards.
    World world;
    tween = Linear(value, 1.0f, 1.0f);
    tween->OnKill([&] { called = true; }).OnComplete([&] { called = true; });
    world.Step();
  }
  EXPECT_FALSE(tween->IsActive());
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
