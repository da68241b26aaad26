/*
 * Checks when the waiting routine tests its condition and calls its end callback, counting both in
 * captured variables.
 */
#include "game/foundation/WaitCompleteTask.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"

namespace game {
namespace {

struct Host : engine::Component {};

TEST(WaitCompleteTaskTest, AlreadyTrueEndsOnTheFirstResumption) {
  engine::World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  int ended = 0;
  int checks = 0;
  // No frame is stepped: starting the routine already runs the first check and, since that
  // succeeds, the callback.
  engine::StartRoutine(host, WaitCompleteTask::DoCallWait([&] { return ++checks > 0; }, [&] { ++ended; }));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(checks, 1);
}

TEST(WaitCompleteTaskTest, ChecksOncePerFrameAndEndsOnce) {
  engine::World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  int checks = 0;
  int ended = 0;
  long long endedAt = -1;
  // The first check runs at the start in frame 0, the next three in frames 1 to 3, so the fourth
  // succeeds in frame 3. The other seven steps add no checks.
  engine::StartRoutine(host, WaitCompleteTask::DoCallWait([&] { return ++checks == 4; },
                                                          [&] {
                                                            ++ended;
                                                            endedAt = world.GetTime().frameCount;
                                                          }));
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(endedAt, 3);
}

TEST(WaitCompleteTaskTest, EndsWithItsComponentWithoutCallingEnd) {
  engine::World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  int ended = 0;
  engine::StartRoutine(host, WaitCompleteTask::DoCallWait([] { return false; }, [&] { ++ended; }));
  // The host component goes with its object, and the routine must not call the callback as a
  // farewell.
  world.Destroy(host.GetGameObject());
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace game
