/*
 * Checks that a StageCollision object stays active until the puzzle mode reports its clear, and
 * that without a mode it stays active and logs a message.
 */
#include "game/stage/StageCollision.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

using StageCollisionTest = ClearStage;

TEST_F(StageCollisionTest, FindsTheModeByNameAndHidesAtTheClear) {
  Open(R"({"name": "Blocker", "components": [{"type": "StageCollision"}]})");
  engine::GameObject& blocker = Object("Blocker");
  world.stage.Step(2);
  EXPECT_TRUE(blocker.ActiveSelf());
  ASSERT_TRUE(Cleared());
  // No step follows the clear, so the hiding must happen within the same frame.
  EXPECT_FALSE(blocker.ActiveSelf());
}

TEST(StageCollisionAloneTest, WithoutAGameModeItSaysSoAndStays) {
  engine::World world;
  auto& blocker = world.CreateGameObject("Blocker");
  blocker.AddComponent<StageCollision>();
  // Only what is logged after this point counts.
  engine::ScopedLogCapture log;
  world.Step();
  EXPECT_TRUE(blocker.ActiveSelf());
  EXPECT_TRUE(log.Contains("StageCollision 'Blocker'"));
}

}  // namespace
}  // namespace game
