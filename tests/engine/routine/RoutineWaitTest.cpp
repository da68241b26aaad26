/*
 * Checks at which frame and in which stage a suspended routine goes on, for waits on frames, on
 * seconds and on conditions. The timing cases form a table: a routine is started before the first
 * frame or from a Stepper in frame 1, the world is stepped until the routine has recorded where it
 * resumed, and that is compared with the row. The other tests drive conditions through flags and a
 * poll counter and read the order of events from a Journal whose notes carry the frame number.
 * They rest on the order inside a frame: Start and Update come before the Routines stage, late
 * update after it.
 */
#include "engine/routine/RoutineWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/routine/RoutineTestSupport.h"

namespace engine {
namespace {

using routine_test::AddStepper;
using routine_test::Journal;
using routine_test::StepFrames;
using routine_test::Stepper;

struct Resumed {
  std::int64_t frame = -1;
  FrameStage stage = FrameStage::Input;
};

// The wait is a by-value parameter, so it lives in the coroutine frame across the suspension.
// world and resumed are plain pointers and must outlive the routine.
Routine WaitAndRecord(RoutineWait wait, World* world, Resumed* resumed) {
  co_await std::move(wait);
  resumed->frame = world->GetTime().frameCount;
  resumed->stage = world->CurrentStage();
}

enum class StartIn { BeforeFirstFrame, Start, Update };

struct WaitCase {
  const char* name;
  int fps;
  StartIn where;  // Start and Update of frame 1
  std::function<RoutineWait()> wait;
  std::int64_t frame;  // of the resumption
  FrameStage stage;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaitTimingTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTimingTest, ResumesAtTheExpectedFrameAndStage) {
  const WaitCase& tc = GetParam();
  World world;
  world.SetTargetFrameRate(tc.fps);
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  Resumed resumed;
  auto start = [&](Stepper& self) {
    StartRoutine(self, WaitAndRecord(tc.wait(), &world, &resumed));
  };
  switch (tc.where) {
    case StartIn::BeforeFirstFrame:
      start(s);
      break;
    case StartIn::Start:
      s.onStart = start;
      break;
    case StartIn::Update:
      // Update runs in later frames too; the test for frame 1 keeps it from starting a second
      // routine that would write to the same result.
      s.onUpdate = [&](Stepper& self) {
        if (world.GetTime().frameCount == 1) start(self);
      };
      break;
  }
  while (resumed.frame < 0 && world.GetTime().frameCount < 200) world.Step();
  // The stepping loop gives up at frame 200, so a wait that does not end shows up here as -1
  // instead of hanging the test.
  EXPECT_EQ(resumed.frame, tc.frame);
  EXPECT_EQ(resumed.stage, tc.stage);
}

const FrameStage kRoutines = FrameStage::Routines;

// The start point shifts the expected frame. Started before the first frame, 0.5 s at 30 fps ends
// on frame 15; started inside frame 1, that frame is not counted and the wait ends on 1 + 15 = 16.
// Zero or negative seconds still suspend until the Routines stage, whereas WaitFrames(0) or a
// condition that already holds goes straight on in the stage that awaited it.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTimingTest,
    ::testing::Values(WaitCase{"NextFrameBeforeFirstFrame", 30, StartIn::BeforeFirstFrame,
                               NextFrame, 1, kRoutines},
                      WaitCase{"NextFrameFromStart", 30, StartIn::Start, NextFrame, 2, kRoutines},
                      // Suspended before this frame's Routines stage, still not this frame.
                      WaitCase{"NextFrameFromUpdate", 30, StartIn::Update, NextFrame, 2, kRoutines},
                      WaitCase{"ThreeFramesFromStart", 30, StartIn::Start,
                               [] { return WaitFrames(3); }, 4, kRoutines},
                      WaitCase{"ZeroFramesDoesNotSuspend", 30, StartIn::Update,
                               [] { return WaitFrames(0); }, 1, FrameStage::Update},
                      // 15 frames of 1/30 make half a second.
                      WaitCase{"HalfSecondBeforeFirstFrame", 30, StartIn::BeforeFirstFrame,
                               [] { return WaitSeconds(0.5f); }, 15, kRoutines},
                      WaitCase{"HalfSecondFromStart", 30, StartIn::Start,
                               [] { return WaitSeconds(0.5f); }, 16, kRoutines},
                      WaitCase{"HalfSecondFromUpdate", 30, StartIn::Update,
                               [] { return WaitSeconds(0.5f); }, 16, kRoutines},
                      WaitCase{"HalfSecondAt60", 60, StartIn::BeforeFirstFrame,
                               [] { return WaitSeconds(0.5f); }, 30, kRoutines},
                      // 1/25 as a float is a little short; five frames still make 0.2 s.
                      WaitCase{"FifthOfASecondAt25", 25, StartIn::BeforeFirstFrame,
                               [] { return WaitSeconds(0.2f); }, 5, kRoutines},
                      WaitCase{"ZeroSecondsFromUpdateWaitsForThisRoutinesStage", 30,
                               StartIn::Update, [] { return WaitSeconds(0.0f); }, 1, kRoutines},
                      WaitCase{"NegativeSecondsActLikeZero", 30, StartIn::Start,
                               [] { return WaitSeconds(-3.0f); }, 1, kRoutines},
                      WaitCase{"TrueConditionDoesNotSuspend", 30, StartIn::Start,
                               [] { return WaitUntil([] { return true; }); }, 1, FrameStage::Start},
                      WaitCase{"FalseWhileConditionDoesNotSuspend", 30, StartIn::Update,
                               [] { return WaitWhile([] { return false; }); }, 1,
                               FrameStage::Update}),
    [](const auto& info) { return std::string(info.param.name); });

Routine WaitUntilFlag(bool* flag, Stepper* self) {
  co_await WaitUntil([flag] { return *flag; });
  self->Note("flag seen");
}

TEST(RoutineWaitTest, AConditionMetDuringUpdateResumesInThatFramesRoutinesStage) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s", /*noteSteps=*/true);
  bool flag = false;
  // Assigned anew in each Update, so the flag would be false again in frame 4; the poll has to
  // catch it in frame 3.
  s.onUpdate = [&](Stepper&) { flag = world.GetTime().frameCount == 3; };
  StartRoutine(s, WaitUntilFlag(&flag, &s));
  StepFrames(world, 3);
  EXPECT_EQ(j, (Journal{"update 1", "late 1", "update 2", "late 2", "update 3", "flag seen 3",
                        "late 3"}));
}

Routine CountPolls(int* polls, int trueFrom, Stepper* self, bool until) {
  auto check = [polls, trueFrom] { return ++*polls >= trueFrom; };
  if (until) {
    co_await WaitUntil(check);
  } else {
    // WaitWhile ends when its condition turns false, so the check is negated to give both variants
    // the same polls and the same end.
    co_await WaitWhile([check] { return !check(); });
  }
  self->Note("resumed");
}

TEST(RoutineWaitTest, AConditionIsPolledOncePerRoutinesStageUntilItHolds) {
  for (const bool until : {true, false}) {
    SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
    World world;
    Journal j;
    Stepper& s = AddStepper(world, j, "s");
    int polls = 0;
    // Poll 1 is the await (in Start of frame 1), then one per frame from frame 1 on.
    s.onStart = [&](Stepper& self) { StartRoutine(self, CountPolls(&polls, 4, &self, until)); };
    // Six frames run although the wait ends in frame 3, so a poll made after the condition held
    // would push the count past 4.
    StepFrames(world, 6);
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(j, (Journal{"resumed 3"}));
  }
}

Routine WaitThenUntil(bool* flag, Stepper* self) {
  co_await NextFrame();
  self->Note("waiting");
  co_await WaitUntil([flag] { return *flag; });
  self->Note("flag seen");
}

TEST(RoutineWaitTest, AConditionAwaitedInTheRoutinesStageIsNextCheckedNextFrame) {
  World world;
  Journal j;
  Stepper& s = AddStepper(world, j, "s");
  bool flag = false;
  StartRoutine(s, WaitThenUntil(&flag, &s));
  // The routine leaves NextFrame in this frame's Routines stage, finds the flag still false and
  // suspends again.
  world.Step();
  flag = true;
  world.Step();
  EXPECT_EQ(j, (Journal{"waiting 1", "flag seen 2"}));
}

TEST(RoutineWaitTest, AnEmptyConditionIsReportedAndDoesNotWait) {
  ScopedLogCapture log;
  // A null condition counts as already met, so an awaiting routine would not hang, and the log
  // names the function that was given it.
  EXPECT_TRUE(WaitUntil(nullptr).HoldsAtOnce());
  EXPECT_TRUE(WaitWhile(nullptr).HoldsAtOnce());
  EXPECT_TRUE(log.Contains("WaitUntil"));
  EXPECT_TRUE(log.Contains("WaitWhile"));
}

Routine CustomWait(Stepper* self, bool* flag) {
  // Both parts must hold: at least two frames and the flag.
  co_await RoutineWait{2, std::nullopt, [flag] { return *flag; }};
  self->Note("custom");
}

TEST(RoutineWaitTest, TheGivenPartsOfAWaitMustAllHold) {
  for (const bool flagFirst : {true, false}) {
    SCOPED_TRACE(flagFirst ? "flag set at once" : "flag set in frame 4");
    World world;
    Journal j;
    Stepper& s = AddStepper(world, j, "s");
    bool flag = flagFirst;
    s.onUpdate = [&](Stepper&) {
      if (world.GetTime().frameCount == 4) flag = true;
    };
    StartRoutine(s, CustomWait(&s, &flag));
    StepFrames(world, 6);
    // With the flag set at once, the two-frame minimum decides and gives frame 2. Otherwise the
    // flag decides: Update sets it in frame 4, ahead of that frame's Routines stage.
    EXPECT_EQ(j, (Journal{flagFirst ? "custom 2" : "custom 4"}));
  }
}

}  // namespace
}  // namespace engine
