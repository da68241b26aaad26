#include "game/stage/GotoRight.h"

#include <gtest/gtest.h>

#include "game/trains/Train.h"
#include "game/trains/TrainClearState.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

// Two coupled cars on row 0 (cells 1 and 2) and, on row 2, a car that has nothing to do
// with them; the drive-off is set up for the car in cell 2.
class GotoRightTest : public testing::Test {
 protected:
  GotoRightTest() {
    world.Build();
    back = &world.stage.AddCar(Rail(1, 0), {.name = "Red_0"});
    front = &world.stage.AddCar(Rail(2, 0), {.name = "Red_1"});
    other = &world.stage.AddCar(Rail(2, 2), {.name = "Blue_2"});
    auto& object = world.stage.world.CreateGameObject("GotoRight");
    drive = &object.AddComponent<GotoRight>();
    drive->SetTrain(front);
    world.stage.Step();
  }

  StageWorld world;
  Train* back = nullptr;
  Train* front = nullptr;
  Train* other = nullptr;
  GotoRight* drive = nullptr;
};

TEST_F(GotoRightTest, WaitsForTheClearState) {
  ASSERT_FALSE(front->IsSingle());
  world.stage.Step(90);
  EXPECT_FALSE(drive->IsDriving());
  // Other state changes do not start it.
  front->BeginAdvance();
  world.stage.Step(60);
  EXPECT_FALSE(drive->IsDriving());
  EXPECT_FLOAT_EQ(drive->Speed(), 0.0f);
}

TEST_F(GotoRightTest, DrivesTheWholeTrainOffToTheRightFasterEachFrame) {
  const float startX = front->GetTransform().Position().x;
  front->BeginClear();
  world.stage.Step();
  ASSERT_TRUE(front->IsState<TrainClearState>());
  world.stage.Step(43);  // 1.47 s in the clear state
  EXPECT_FALSE(drive->IsDriving());
  EXPECT_FLOAT_EQ(front->GetTransform().Position().x, startX);
  world.stage.Step(3);
  ASSERT_TRUE(drive->IsDriving());

  const float speedNow = drive->Speed();
  world.stage.Step(10);
  EXPECT_NEAR(drive->Speed(), speedNow + 0.1f, 1e-5f);
  const float frontX = front->GetTransform().Position().x;
  EXPECT_GT(frontX, startX + 0.3f);
  EXPECT_GT(back->GetTransform().Position().x, 1.5f + 0.3f);  // pulled along
  EXPECT_TRUE(back->IsClear());
  EXPECT_TRUE(front->IsClear());
  // A car of another train stays where it is.
  EXPECT_FALSE(other->IsClear());
  EXPECT_FLOAT_EQ(other->GetTransform().Position().x, 2.5f);

  world.stage.Step(3);
  EXPECT_GT(front->GetTransform().Position().x, frontX);
}

TEST_F(GotoRightTest, WithoutATrainItNeverDrives) {
  auto& object = world.stage.world.CreateGameObject("Idle");
  auto& idle = object.AddComponent<GotoRight>();
  world.stage.Step();
  front->BeginClear();
  world.stage.Step(60);
  EXPECT_FALSE(idle.IsDriving());
  EXPECT_TRUE(drive->IsDriving());
}

}  // namespace
}  // namespace game
