/*
 * Checks the coroutine type itself: nesting, ownership of the frame, and what can be awaited. An
 * awaited routine runs at once as part of its parent's chain, and when the innermost one ends,
 * control climbs back through its parents in the same resume. Most of this is read from the order
 * of journal entries; the use counts of shared pointers show when a frame or a condition has let
 * go of what it held.
 */
#include "engine/routine/Routine.h"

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

Routine Child(Stepper* self, int frames) {
  self->Note("child start");
  co_await WaitFrames(frames);
  self->Note("child end");
}

Routine Parent(Stepper* self) {
  self->Note("parent before");
  co_await Child(self, 2);
  self->Note("parent after");
  co_await NextFrame();
  self->Note("parent next");
}

// The chain starts in frame 1, so the child's two-frame wait ends in frame 3. The parent goes on
// in that same stage, and its own wait then ends in frame 4.
TEST(RoutineTest, AnAwaitedRoutineStartsAtOnceAndItsParentGoesOnInTheFrameItEnds) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s", /*noteSteps=*/true);
  s.onStart = [](Stepper& self) { StartRoutine(self, Parent(&self)); };
  StepFrames(world, 4);
  EXPECT_EQ(j, (Journal{"parent before 1", "child start 1", "update 1", "late 1", "update 2",
                        "late 2", "update 3", "child end 3", "parent after 3", "late 3", "update 4",
                        "parent next 4", "late 4"}));
}

Routine Leaf(Journal* j) {
  j->push_back("leaf");
  co_await NextFrame();
  j->push_back("leaf end");
}

Routine Middle(Journal* j) {
  co_await Leaf(j);
  j->push_back("middle end");
}

Routine Instant(Journal* j) {
  j->push_back("instant");
  co_return;
}

Routine Outer(Journal* j) {
  // Instant ends without waiting, so this await comes back during StartRoutine and the chain first
  // suspends inside Leaf.
  co_await Instant(j);
  j->push_back("after instant");
  co_await Middle(j);
  j->push_back("outer end");
}

// Outer, Middle and Leaf share one wait, the one in Leaf, so a single step has to finish all three
// levels.
TEST(RoutineTest, NestingUnwindsThroughEveryLevelInOneResume) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  RoutineHandle h = StartRoutine(s, Outer(&j));
  EXPECT_EQ(j, (Journal{"instant", "after instant", "leaf"}));
  world.Step();
  EXPECT_EQ(j,
            (Journal{"instant", "after instant", "leaf", "leaf end", "middle end", "outer end"}));
  EXPECT_FALSE(h.IsRunning());
}

Routine AwaitsAStoredRoutine(Journal* j) {
  // Creates the coroutine without running its body, which is why "stored" is noted before "leaf".
  Routine later = Leaf(j);
  j->push_back("stored");
  co_await std::move(later);
  j->push_back("done");
}

TEST(RoutineTest, AStoredRoutineStartsOnlyWhenAwaited) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  StartRoutine(s, AwaitsAStoredRoutine(&j));
  world.Step();
  EXPECT_EQ(j, (Journal{"stored", "leaf", "leaf end", "done"}));
}

// The parameter is a copy kept in the coroutine frame, so the caller can tell from its use count
// whether the frame still exists.
Routine HoldsAResource(std::shared_ptr<int> resource, Journal* j) {
  j->push_back("body " + std::to_string(*resource));
  co_return;
}

// Neither routine is started, so no "body" entry may appear, even when the frames are freed.
TEST(RoutineTest, ARoutineOwnsItsFrameAndNeverRunsUnlessStarted) {
  Journal j;
  auto resource = std::make_shared<int>(7);
  {
    Routine r = HoldsAResource(resource, &j);
    EXPECT_EQ(resource.use_count(), 2);  // the parameter copy lives in the frame
    Routine moved = std::move(r);
    EXPECT_FALSE(r.IsValid());  // NOLINT(bugprone-use-after-move): checking the move
    EXPECT_TRUE(moved.IsValid());
    moved = HoldsAResource(std::make_shared<int>(8), &j);  // frees the first frame
    EXPECT_EQ(resource.use_count(), 1);
  }
  EXPECT_TRUE(j.empty());
}

// A wait made elsewhere: anything with IsDone() can be awaited.
struct Countdown {
  // Shared so that the copy held by the waiting routine sees the changes made from onUpdate.
  std::shared_ptr<int> left;
  bool IsDone() const { return *left <= 0; }
};

Routine AwaitsACountdown(Countdown countdown, Stepper* self) {
  co_await countdown;
  self->Note("counted down");
}

// Update lowers the count from 2 to 1 in frame 1 and to 0 in frame 2. Frame 3 takes it to -1,
// which still counts as done.
TEST(RoutineTest, AnythingWithIsDoneCanBeAwaited) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  auto left = std::make_shared<int>(2);
  s.onUpdate = [left](Stepper&) { --*left; };
  StartRoutine(s, AwaitsACountdown(Countdown{left}, &s));
  StepFrames(world, 3);
  // Becomes done in frame 2's Update and is seen in that frame's Routines stage.
  EXPECT_EQ(j, (Journal{"counted down 2"}));
}

// A condition class with a constructor may be made in place and hold objects.
class Latch {
 public:
  explicit Latch(std::shared_ptr<int> open) : open_(std::move(open)) {}
  bool IsDone() const { return *open_ != 0; }

 private:
  std::shared_ptr<int> open_;
};

Routine AwaitsLatches(std::shared_ptr<int> open, Journal* j) {
  co_await Latch(open);  // already open: no suspension
  j->push_back("passed open latch");
  *open = 0;
  // The unnamed Latch has to live across the suspension, along with its share of the pointer.
  co_await Latch(open);
  j->push_back("passed latch");
  // A condition that holds objects, named before it is awaited.
  std::function<bool()> stillOpen = [open] { return *open != 0; };
  co_await WaitUntil(stillOpen);
  j->push_back("passed condition");
}

// The first step finds the latch closed and adds nothing. Once it is open, one step passes both
// the latch and the condition, as the second is already true when awaited.
TEST(RoutineTest, ConditionsThatHoldObjectsReleaseThemExactlyOnce) {
  auto open = std::make_shared<int>(1);
  {
    World world;
    Journal j;
    Stepper& s = AddStepper(world, j, "s");
    StartRoutine(s, AwaitsLatches(open, &j));
    EXPECT_EQ(j, (Journal{"passed open latch"}));
    world.Step();
    *open = 1;
    world.Step();
    EXPECT_EQ(j, (Journal{"passed open latch", "passed latch", "passed condition"}));
    EXPECT_EQ(open.use_count(), 1);  // the ended routine holds nothing
    *open = 0;
    // Starts with the value at 0, so this routine suspends at its very first latch and is still
    // waiting when the world goes.
    StartRoutine(s, AwaitsLatches(open, &j));
    EXPECT_GT(open.use_count(), 1);
  }
  // Freed with the world while waiting: every copy released, none twice.
  EXPECT_EQ(open.use_count(), 1);
}

Routine AwaitsAnEmptyRoutine(Journal* j) {
  Routine empty;
  co_await std::move(empty);
  j->push_back("went on");
}

// No step is needed: the routine logs the problem and runs on to its end inside StartRoutine.
TEST(RoutineTest, AwaitingAnEmptyRoutineIsReportedAndDoesNotSuspend) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  ScopedLogCapture log;
  StartRoutine(s, AwaitsAnEmptyRoutine(&j));
  EXPECT_EQ(j, (Journal{"went on"}));
  EXPECT_TRUE(log.Contains("empty routine"));
}

}  // namespace
}  // namespace engine
