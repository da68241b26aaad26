/*
 * Pins down when routines run, who may stop them and when their coroutine frames are freed. A
 * routine runs inside StartRoutine up to its first wait, then resumes in the Routines stage,
 * between Update and LateUpdate. The tests read the order of events from a Journal, whose notes
 * carry the frame number, and the freeing of frames from Guard objects held in the coroutines.
 * Routines that use their own handle wait once first, because the handle is stored after
 * StartRoutine returns.
 */
#include "engine/routine/RoutineScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/routine/RoutineTestSupport.h"

namespace engine {
namespace {

using routine_test::AddStepper;
using routine_test::Guard;
using routine_test::Journal;
using routine_test::StepFrames;
using routine_test::Stepper;

// The routine starts in frame 1's Start, so its first one-frame wait falls due in frame 2. Its
// count of 10 outlasts the three frames, so the loop is still waiting at the end.
TEST(RoutineSchedulerTest, OneFrameWaitResumesAfterUpdateAndBeforeTheLateStep) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s", /*noteSteps=*/true);
  s.onStart = [](Stepper& self) { StartRoutine(self, self.EveryFrame("routine", 10)); };
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"update 1", "late 1", "update 2", "routine 2", "late 2", "update 3",
                        "routine 3", "late 3"}));
}

// Frame 2's Routines stage is still to come when the routine starts in Update, yet a one-frame
// wait counts from the frame it began in and ends in frame 3.
TEST(RoutineSchedulerTest, StartedDuringUpdateDoesNotResumeInTheSameFrame) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s", /*noteSteps=*/true);
  s.onUpdate = [](Stepper& self) {
    if (self.GetWorld().GetTime().frameCount != 2) return;
    self.Note("begin");
    StartRoutine(self, self.EveryFrame("routine", 10));
  };
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"update 1", "late 1", "update 2", "begin 2", "late 2", "update 3",
                        "routine 3", "late 3"}));
}

Routine NoteThenWaitFrames(Stepper* self, int frames) {
  self->Note("first");
  co_await WaitFrames(frames);
  self->Note("second");
}

// Started before any step, at frame 0, so "first" is noted at 0 and a wait of two frames ends in
// frame 2.
TEST(RoutineSchedulerTest, StartRunsTheRoutineAtOnceUntilItsFirstWait) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  RoutineHandle h = StartRoutine(s, NoteThenWaitFrames(&s, 2));
  EXPECT_EQ(j, (Journal{"first 0"}));
  EXPECT_TRUE(h.IsRunning());
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"first 0", "second 2"}));
  EXPECT_FALSE(h.IsRunning());
}

// Creation order and start order differ on purpose, so a scheduler that followed the components
// would fail. The second round shows that waiting again does not change a routine's place.
TEST(RoutineSchedulerTest, DueRoutinesResumeInTheOrderTheyWereStarted) {
  World world;
  Journal j;
  // Created a, b, c; started c, a, b.
  Stepper& a = AddStepper(world, j, "a");
  Stepper& b = AddStepper(world, j, "b");
  Stepper& c = AddStepper(world, j, "c");
  StartRoutine(c, c.EveryFrame("c", 2));
  StartRoutine(a, a.EveryFrame("a", 2));
  StartRoutine(b, b.EveryFrame("b", 2));
  StepFrames(world, 2);
  EXPECT_EQ(j, (Journal{"c 1", "a 1", "b 1", "c 2", "a 2", "b 2"}));
}

// Puts one guard in the outer frame and one in the awaited child's. The child loops without end,
// so both flags can be set just by destroying the suspended frames.
Routine GuardedLoop(Stepper* self, bool* frameFreed, bool* childFreed) {
  Guard guard(frameFreed);
  // Takes its inputs as parameters, which are copied into the coroutine frame; captures would stay
  // behind in the lambda object.
  auto child = [](Stepper* s, bool* freed) -> Routine {
    Guard inner(freed);
    while (true) {
      co_await NextFrame();
      s->Note("routine");
    }
  };
  co_await child(self, childFreed);
}

enum class Teardown { DestroyComponent, DestroyObject, DestroyImmediate, DestroyParent };

struct TeardownCase {
  const char* name;
  Teardown how;
  // Frame of the last "routine" note when torn down between frames 2 and 3.
  int lastRoutineFrame;
};

void PrintTo(const TeardownCase& c, std::ostream* os) { *os << c.name; }

class RoutineEndsWithComponentTest : public ::testing::TestWithParam<TeardownCase> {};

// Tears the owner down between frames 2 and 3, then steps three more frames. Whichever way is
// used, both frames must be freed, the handle must report the end and the scheduler must count no
// routine.
TEST_P(RoutineEndsWithComponentTest, NeverRunsAgainAndItsFramesAreFreed) {
  const TeardownCase& tc = GetParam();
  World world;
  Journal j;
  GameObject& parent = world.CreateGameObject("parent");
  Stepper& s = AddStepper(world, j, "s");
  // Makes the stepper's object a child of the other one, so that destroying the parent reaches the
  // routine's owner too.
  s.GetTransform().SetParent(&parent.GetTransform());
  bool frameFreed = false;
  bool childFreed = false;
  RoutineHandle h = StartRoutine(s, GuardedLoop(&s, &frameFreed, &childFreed));
  StepFrames(world, 2);
  // Fixes the starting point: one resume in each of the two frames, so a later note can be put
  // down to what follows the teardown.
  ASSERT_EQ(j, (Journal{"routine 1", "routine 2"}));

  switch (tc.how) {
    case Teardown::DestroyComponent:
      world.Destroy(s);
      break;
    case Teardown::DestroyObject:
      world.Destroy(s.GetGameObject());
      break;
    case Teardown::DestroyImmediate:
      world.DestroyImmediate(s.GetGameObject());
      break;
    case Teardown::DestroyParent:
      world.Destroy(parent);
      break;
  }
  StepFrames(world, 3);
  EXPECT_TRUE(frameFreed);
  EXPECT_TRUE(childFreed);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(world.Service<RoutineScheduler>().RunningCount(), 0);
  ASSERT_FALSE(j.empty());
  // With a deferred destroy the routine runs once more and the last note is "routine 3"; with
  // DestroyImmediate it stays "routine 2".
  EXPECT_EQ(j.back(), "routine " + std::to_string(tc.lastRoutineFrame));
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineEndsWithComponentTest,
                         ::testing::Values(
                             // A deferred destroy still lets the frame's Routines stage run once.
                             TeardownCase{"DestroyComponent", Teardown::DestroyComponent, 3},
                             TeardownCase{"DestroyObject", Teardown::DestroyObject, 3},
                             TeardownCase{"DestroyImmediate", Teardown::DestroyImmediate, 2},
                             TeardownCase{"DestroyParent", Teardown::DestroyParent, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// No frame is stepped: both flags must be set by the time DestroyImmediate returns, with the
// routine still at its first wait.
TEST(RoutineSchedulerTest, DestroyImmediateFreesTheFramesAtOnce) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool frameFreed = false;
  bool childFreed = false;
  StartRoutine(s, GuardedLoop(&s, &frameFreed, &childFreed));
  world.DestroyImmediate(s.GetGameObject());
  EXPECT_TRUE(frameFreed);
  EXPECT_TRUE(childFreed);
}

Routine StopsItself(Stepper* self, bool* freed) {
  Guard guard(freed);
  // Lets StartRoutine return first, so that the test has stored the handle used below.
  co_await NextFrame();
  self->Note("a");
  // The coroutine is executing, so its frame cannot be freed here. The handle reports the stop at
  // once, while the body goes on to its next wait.
  self->handle.Stop();
  self->Note(self->handle.IsRunning() ? "still running" : "stopped");
  co_await NextFrame();
  self->Note("never");
}

// The frame is freed within the same step, at the second wait, and the later frames add no notes.
TEST(RoutineSchedulerTest, StopFromInsideEndsAtTheNextWait) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool freed = false;
  s.handle = StartRoutine(s, StopsItself(&s, &freed));
  world.Step();
  EXPECT_EQ(j, (Journal{"a 1", "stopped 1"}));
  EXPECT_TRUE(freed);
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"a 1", "stopped 1"}));
}

// Stops the whole routine through the root's handle while running as the awaited child, then ends
// without another wait.
Routine ChildThatStopsItsRoutine(Stepper* self) {
  co_await NextFrame();
  self->handle.Stop();
  self->Note("child after stop");
  // Ends here: the parent must not go on with a stopped routine.
}

Routine ParentOfStopper(Stepper* self, bool* freed) {
  Guard guard(freed);
  // When the child returns, control would normally come straight back here in the same resume; the
  // stop has to be seen before that happens.
  co_await ChildThatStopsItsRoutine(self);
  self->Note("parent after child");
  co_await NextFrame();
  self->Note("never");
}

// The sole note is the child's own, written after the stop. The guard in the parent shows that the
// outer frame was freed as well.
TEST(RoutineSchedulerTest, StopFromANestedRoutineEndsTheWholeChain) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool freed = false;
  s.handle = StartRoutine(s, ParentOfStopper(&s, &freed));
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"child after stop 1"}));
  EXPECT_TRUE(freed);
}

// After the stop in frame 1, frame 2 holds a note from b1 alone.
TEST(RoutineSchedulerTest, StopAllRoutinesStopsOnlyThatComponentsRoutines) {
  World world;
  Journal j;
  Stepper& a = AddStepper(world, j, "a");
  Stepper& b = AddStepper(world, j, "b");
  RoutineHandle a1 = StartRoutine(a, a.EveryFrame("a1", 10));
  RoutineHandle a2 = StartRoutine(a, a.EveryFrame("a2", 10));
  RoutineHandle b1 = StartRoutine(b, b.EveryFrame("b1", 10));
  world.Step();
  StopAllRoutines(a);
  EXPECT_FALSE(a1.IsRunning());
  EXPECT_FALSE(a2.IsRunning());
  EXPECT_TRUE(b1.IsRunning());
  world.Step();
  EXPECT_EQ(j, (Journal{"a1 1", "a2 1", "b1 1", "b1 2"}));
  // The component itself lives on and can start new routines.
  StartRoutine(a, a.EveryFrame("a3", 1));
  world.Step();
  // b1 notes in frame 3 too, but it was started earlier and so comes first, which leaves a3's note
  // at the back.
  EXPECT_EQ(j.back(), "a3 3");
}

Routine Starter(Stepper* self, Stepper* other) {
  co_await NextFrame();
  self->Note("before start");
  // Runs the new routine up to its first wait before returning, which puts "first" between the two
  // notes around this call.
  other->handle = StartRoutine(*other, NoteThenWaitFrames(other, 1));
  self->Note("after start");
  co_await NextFrame();
  self->Note("starter");
}

// The nested start happens inside frame 1's Routines stage. The new routine's one-frame wait ends
// in frame 2, where it resumes after its starter because it was started later.
TEST(RoutineSchedulerTest, ARoutineStartedByARoutineRunsAtOnceThenFromTheNextFrame) {
  World world;
  Journal j;
  Stepper& a = AddStepper(world, j, "a");
  Stepper& b = AddStepper(world, j, "b");
  StartRoutine(a, Starter(&a, &b));
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"before start 1", "first 1", "after start 1", "starter 2", "second 2"}));
  EXPECT_FALSE(b.handle.IsRunning());
}

Routine LoopThenStopOther(Stepper* self, Stepper* victim, bool* victimFreed) {
  co_await NextFrame();
  // The victim is suspended, not running, so its frame can be destroyed inside this call; the next
  // line reads the flag to prove it.
  victim->handle.Stop();
  self->Note(*victimFreed ? "victim freed" : "victim alive");
}

// Has no way out of its loop, so the guard fires just when the suspended frame is destroyed.
Routine GuardedEveryFrame(Stepper* self, bool* freed) {
  Guard guard(freed);
  while (true) {
    co_await NextFrame();
    self->Note("victim");
  }
}

// Both routines are due in frame 1. The stopper goes first, so the stage must skip a victim that
// was due when the stage began: a "victim" note would mean it was resumed after being freed.
TEST(RoutineSchedulerTest, StoppingAnotherRoutineFreesItAtOnceAndItIsNotResumed) {
  World world;
  Journal j;
  Stepper& a = AddStepper(world, j, "a");
  Stepper& v = AddStepper(world, j, "v");
  bool victimFreed = false;
  // The victim is due in the same stage, after the stopper.
  StartRoutine(a, LoopThenStopOther(&a, &v, &victimFreed));
  v.handle = StartRoutine(v, GuardedEveryFrame(&v, &victimFreed));
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"victim freed 1"}));
}

Routine StartsThenWaits(Stepper* self, Stepper* other, bool* freed) {
  Guard guard(freed);
  co_await NextFrame();  // so that its handle is stored
  // Has no captures, which matters because this lambda lives in the starter's frame, and that is
  // freed while the routine made here is still waiting.
  auto stopper = [](Stepper* s, Stepper* target) -> Routine {
    target->handle.Stop();  // the starter is still on the stack here
    s->Note("stopped starter");
    co_await NextFrame();
  };
  // Runs the stopper at once, nested inside the starter, so the stop arrives while the starter's
  // own code is still active.
  StartRoutine(*other, stopper(other, self));
  self->Note("starter goes on to its wait");
  // The pending stop takes effect at this wait: the frame is freed instead of being left
  // suspended.
  co_await NextFrame();
  self->Note("never");
}

// The order of the two notes shows that the starter got control back after it had been stopped.
// One step is enough for it to be freed.
TEST(RoutineSchedulerTest, StoppingTheRoutineThatStartedYouIsDeferredUntilItWaits) {
  World world;
  Journal j;
  Stepper& a = AddStepper(world, j, "a");
  Stepper& b = AddStepper(world, j, "b");
  bool freed = false;
  a.handle = StartRoutine(a, StartsThenWaits(&a, &b, &freed));
  world.Step();
  EXPECT_EQ(j, (Journal{"stopped starter 1", "starter goes on to its wait 1"}));
  EXPECT_TRUE(freed);
  EXPECT_FALSE(a.handle.IsRunning());
  StepFrames(world, 2);
  EXPECT_EQ(j.size(), 2u);
}

Routine DestroysItsOwnObject(Stepper* self, bool* freed) {
  Guard guard(freed);
  co_await NextFrame();
  self->Note("destroying");
  // Destroys the owner while this coroutine is on the stack. Control returns here, but self is
  // gone, so nothing below may use it.
  self->GetWorld().DestroyImmediate(self->GetGameObject());
  co_await NextFrame();
  // Unreachable: the owner is gone.
  *freed = false;
}

// The routine's frame has to outlive its component until the next wait, and then be freed in the
// same way as after a stop from inside.
TEST(RoutineSchedulerTest, ARoutineMayDestroyItsOwnObjectImmediately) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool freed = false;
  RoutineHandle h = StartRoutine(s, DestroysItsOwnObject(&s, &freed));
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"destroying 1"}));
  EXPECT_TRUE(freed);
  EXPECT_FALSE(h.IsRunning());
}

// Takes the condition by value, so the frame holds it, and notes straight to the journal because
// one caller destroys the component during the wait.
Routine WaitsOnACondition(std::function<bool()> condition, bool* freed, Journal* j) {
  Guard guard(freed);
  co_await WaitUntil(std::move(condition));
  j->push_back("resumed");
}

// A condition is called by the scheduler while its routine is suspended, so ending the routine
// from there could pull away the very thing being polled. The true result must then be ignored.
TEST(RoutineSchedulerTest, AConditionMayStopOrDestroyItsOwnRoutine) {
  for (const bool destroyOwner : {false, true}) {
    SCOPED_TRACE(destroyOwner ? "destroy owner" : "stop");
    World world;
    Journal j;
    Stepper& s = AddStepper(world, j, "s");
    bool freed = false;
    int polls = 0;
    // False when awaited; at the first Routines stage it ends its own routine and
    // reports true, which must not resume it.
    auto condition = [&] {
      // The first poll happens inside StartRoutine, before s.handle is assigned; answering false
      // puts the stop off until the handle is there.
      if (++polls == 1) return false;
      if (destroyOwner) {
        world.DestroyImmediate(s.GetGameObject());
      } else {
        s.handle.Stop();
      }
      return true;
    };
    s.handle = StartRoutine(s, WaitsOnACondition(condition, &freed, &j));
    StepFrames(world, 3);
    // One poll when awaited and one in frame 1; frames 2 and 3 must not poll a condition whose
    // routine has ended.
    EXPECT_EQ(polls, 2);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(world.Service<RoutineScheduler>().RunningCount(), 0);
  }
}

// Counts its polls through the pointer and lets the routine go on at poll number due, so a test
// can see whether a waiting routine was looked at.
Routine WaitsUntilPolled(int* polls, int due, Journal* j, bool* freed) {
  Guard guard(freed);
  co_await WaitUntil([polls, due] { return ++*polls >= due; });
  j->push_back("resumed");
}

// The stop comes from frame 2's Update, with the routine suspended, so the frame is already freed
// when the next line reads the flag. The limit of 100 is far beyond the polls that four frames can
// give.
TEST(RoutineSchedulerTest, StopFromOutsideFreesAWaitingRoutineAtOnce) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool freed = false;
  int polls = 0;
  s.onUpdate = [&](Stepper& self) {
    if (self.GetWorld().GetTime().frameCount == 2) {
      self.handle.Stop();
      self.Note(freed ? "freed" : "alive");
    }
  };
  s.handle = StartRoutine(s, WaitsUntilPolled(&polls, 100, &j, &freed));
  StepFrames(world, 4);
  EXPECT_EQ(j, (Journal{"freed 2"}));
  // Polled when awaited and at frame 1's Routines stage only.
  EXPECT_EQ(polls, 2);
}

// Polls stand at 2 after frame 1, stay there through the inactive frames 2 and 3, and reach 3 in
// frame 4. The one-frame wait that was due in frame 2 also ends in frame 4, with a single note and
// no catching up.
TEST(RoutineSchedulerTest, RoutinesOfAnInactiveObjectArePausedAndGoOnWhenActiveAgain) {
  int polls = 0;
  bool freed = false;  // outlives the world, which frees the waiting routine
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  StartRoutine(s, s.EveryFrame("routine", 10));
  StartRoutine(s, WaitsUntilPolled(&polls, 100, &j, &freed));
  world.Step();
  const int pollsBefore = polls;
  s.GetGameObject().SetActive(false);
  StepFrames(world, 2);
  EXPECT_EQ(polls, pollsBefore);
  s.GetGameObject().SetActive(true);
  world.Step();
  EXPECT_EQ(j, (Journal{"routine 1", "routine 4"}));
  EXPECT_EQ(polls, pollsBefore + 1);
  // The polled routine is still waiting here, so its guard has yet to fire.
  EXPECT_FALSE(freed);
}

Routine WaitsSeconds(Journal* j, float seconds) {
  co_await WaitSeconds(seconds);
  j->push_back("waited");
}

// The wait begins before the object goes inactive and its time runs on during the pause. A wait
// that is already over does not resume the routine until the object is active, and then a single
// step is enough.
TEST(RoutineSchedulerTest, ATimedWaitThatFellDueWhilePausedResumesOnReactivation) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  StartRoutine(s, WaitsSeconds(&j, 0.1f));
  s.GetGameObject().SetActive(false);
  StepFrames(world, 10);
  EXPECT_TRUE(j.empty());
  s.GetGameObject().SetActive(true);
  world.Step();
  EXPECT_EQ(j, (Journal{"waited"}));
}

// Pausing follows the object's active state, not the component's enabled flag, so both notes
// arrive on time.
TEST(RoutineSchedulerTest, DisablingTheComponentAloneDoesNotPause) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  StartRoutine(s, s.EveryFrame("routine", 2));
  s.SetEnabled(false);
  StepFrames(world, 2);
  EXPECT_EQ(j, (Journal{"routine 1", "routine 2"}));
}

Routine MustNotRun(Journal* j) {
  j->push_back("ran");
  co_return;
}

// Both refusals give back a handle that is not running, log a message with the object's name, and
// leave the routine's body unrun.
TEST(RoutineSchedulerTest, RefusesToStartOnAnInactiveObjectOrAnEmptyRoutine) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "Sleeper");
  {
    ScopedLogCapture log;
    Routine r = MustNotRun(&j);
    // Takes the coroutine out of r, which leaves r empty; the body has not run, as creating a
    // routine does not start it.
    Routine taken = std::move(r);
    // NOLINTNEXTLINE(bugprone-use-after-move): starting a moved-from routine on purpose
    RoutineHandle h = StartRoutine(s, std::move(r));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("empty routine"));
    EXPECT_TRUE(log.Contains("\"Sleeper\""));
  }
  {
    s.GetGameObject().SetActive(false);
    // A fresh capture, so the name looked for below has to come from this refusal and not from the
    // earlier one.
    ScopedLogCapture log;
    RoutineHandle h = StartRoutine(s, MustNotRun(&j));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
    EXPECT_TRUE(log.Contains("\"Sleeper\""));
  }
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(world.Service<RoutineScheduler>().RunningCount(), 0);
}

Routine NeverWaits(bool* freed, Journal* j) {
  Guard guard(freed);
  j->push_back("ran");
  co_return;
}

// The body ends before StartRoutine returns, so the handle is born finished. Stopping such a
// handle, or one that never had a routine, does nothing.
TEST(RoutineSchedulerTest, ARoutineThatNeverWaitsEndsInsideStart) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool freed = false;
  RoutineHandle h = StartRoutine(s, NeverWaits(&freed, &j));
  EXPECT_EQ(j, (Journal{"ran"}));
  EXPECT_TRUE(freed);
  EXPECT_FALSE(h.IsRunning());
  h.Stop();  // harmless once ended
  EXPECT_FALSE(RoutineHandle().IsRunning());
  RoutineHandle().Stop();
}

// Stopping through the copy also ends the original. No frame was stepped before that, so the
// routine never gets to its first note.
TEST(RoutineSchedulerTest, HandleCopiesShareTheRoutine) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  RoutineHandle h = StartRoutine(s, s.EveryFrame("routine", 10));
  RoutineHandle copy = h;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_TRUE(copy.IsRunning());
  copy.Stop();
  EXPECT_FALSE(h.IsRunning());
  world.Step();
  EXPECT_TRUE(j.empty());
}

// Locals go in reverse order, so the journal is destroyed before the world. Freeing the frames may
// therefore touch the two flags outside the block, but must not write a note.
TEST(RoutineSchedulerTest, TearingDownTheWorldFreesWaitingRoutines) {
  bool freed = false;
  bool childFreed = false;
  {
    World world;
    Journal j;
    Stepper& s = AddStepper(world, j, "s");
    StartRoutine(s, GuardedLoop(&s, &freed, &childFreed));
    world.Step();
  }
  EXPECT_TRUE(freed);
  EXPECT_TRUE(childFreed);
}

}  // namespace
}  // namespace engine
