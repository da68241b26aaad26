/*
 * Checks that BackgroundWork hands a job to its runner and brings the result back to the thread
 * that steps the world, at a later frame's routine step. The tests trace one request from Run
 * through the work to its continuation, then cover the order of several requests, requests made by
 * a continuation, and a world destroyed with a request still open. Values that the work writes sit
 * behind shared pointers, while the continuations write to locals of the test.
 */
#include "engine/routine/BackgroundWork.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "engine/platform/ThreadWorkRunner.h"
#include "tests/engine/routine/RoutineTestSupport.h"

namespace engine {
namespace {

using routine_test::AddStepper;
using routine_test::Journal;
using routine_test::StepFrames;
using routine_test::Stepper;

enum class Runner { Thread, Inline };

struct RequestCase {
  std::string name;
  Runner runner;
  bool fromUpdate;  // else between frames, after the first one
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class BackgroundWorkRequestTest : public ::testing::TestWithParam<RequestCase> {};

// Both ways of asking fall in frame 1, so both must continue in frame 2, between its Update and
// LateUpdate notes.
TEST_P(BackgroundWorkRequestTest, ContinuesOnTheMainThreadAtTheNextFramesRoutineStep) {
  const RequestCase& c = GetParam();
  World world;
  auto& work = world.Service<BackgroundWork>();
  // The Thread cases keep the runner the world already has, so they also check that the default
  // one leaves the main thread.
  if (c.runner == Runner::Inline) work.SetRunner(std::make_unique<InlineWorkRunner>());
  Journal j;
  Stepper& s = AddStepper(world, j, "s", /*noteSteps=*/true);
  const std::thread::id main = std::this_thread::get_id();
  // Shared with the work, which writes it on its own thread; it is read below once the
  // continuation has run.
  auto workThread = std::make_shared<std::thread::id>();
  std::thread::id thenThread;
  auto ask = [&] {
    s.Note("ask");
    work.Run<int>(
        [workThread] {
          *workThread = std::this_thread::get_id();
          return 7;
        },
        [&](int value) {
          thenThread = std::this_thread::get_id();
          s.Note("then " + std::to_string(value));
        });
  };
  if (c.fromUpdate) {
    s.onUpdate = [&](Stepper& self) {
      // Asks during frame 1's Update, before that frame's routine step, and still must not be
      // answered until frame 2.
      if (self.GetWorld().GetTime().frameCount == 1) ask();
    };
    StepFrames(world, 3);
  } else {
    world.Step();
    ask();
    StepFrames(world, 2);
  }
  // The two journals differ just in whether "ask 1" comes before or after "late 1".
  const Journal expected = c.fromUpdate ? Journal{"update 1", "ask 1",  "late 1",   "update 2",
                                                  "then 7 2", "late 2", "update 3", "late 3"}
                                        : Journal{"update 1", "late 1", "ask 1",    "update 2",
                                                  "then 7 2", "late 2", "update 3", "late 3"};
  EXPECT_EQ(j, expected);
  EXPECT_EQ(thenThread, main);
  if (c.runner == Runner::Thread) {
    EXPECT_NE(*workThread, main);
  } else {
    EXPECT_EQ(*workThread, main);
  }
  EXPECT_EQ(work.PendingCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BackgroundWorkRequestTest,
    ::testing::Values(RequestCase{"ThreadBetweenFrames", Runner::Thread, false},
                      RequestCase{"ThreadFromUpdate", Runner::Thread, true},
                      RequestCase{"InlineBetweenFrames", Runner::Inline, false},
                      RequestCase{"InlineFromUpdate", Runner::Inline, true}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// Continuations keep the order in which the work was asked for, even when a later request finishes
// first.
TEST(BackgroundWorkTest, WithoutWaitingUnfinishedWorkHoldsItsContinuationBack) {
  World world;
  auto& work = world.Service<BackgroundWork>();
  // Needs a real thread: run on the main thread, the first job would wait for a gate that the same
  // thread opens further down.
  work.SetRunner(std::make_unique<ThreadWorkRunner>());
  work.SetWaitsForWork(false);
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::vector<std::string> order;
  work.Run<std::string>(
      [open] {
        open.wait();
        return std::string("slow");
      },
      [&](std::string s) { order.push_back(s); });
  work.Run<std::string>([] { return std::string("quick"); },
                        [&](std::string s) { order.push_back(s); });
  StepFrames(world, 3);
  EXPECT_TRUE(order.empty());  // the quick one keeps its place behind the slow one
  EXPECT_EQ(work.PendingCount(), 2);
  // The gate must open before the waiting step below, which would otherwise wait for the slow job
  // without end.
  gate.set_value();
  work.SetWaitsForWork(true);
  world.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "quick"}));
}

// Work asked for before the first step continues in frame 1; the request made inside that
// continuation is answered in frame 2, not in the same pass.
TEST(BackgroundWorkTest, WorkAskedForByAContinuationContinuesAFrameLater) {
  World world;
  auto& work = world.Service<BackgroundWork>();
  std::vector<std::int64_t> frames;
  work.Run<int>([] { return 1; },
                [&](int) {
                  frames.push_back(world.GetTime().frameCount);
                  work.Run<int>([] { return 2; },
                                [&](int) { frames.push_back(world.GetTime().frameCount); });
                });
  StepFrames(world, 4);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}

// No frame is stepped, so the continuation has no chance to run before the world's destructor ends
// the request.
TEST(BackgroundWorkTest, AWorldGoingAwayWaitsForItsWorkAndDropsTheContinuation) {
  bool continued = false;
  auto finished = std::make_shared<bool>(false);
  {
    World world;
    world.Service<BackgroundWork>().Run<int>(
        [finished] {
          *finished = true;
          return 0;
        },
        [&](int) { continued = true; });
  }
  EXPECT_TRUE(*finished);
  EXPECT_FALSE(continued);
}

}  // namespace
}  // namespace engine
