#include "game/stage/Car.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/foundation/LayerName.h"
#include "game/trains/Train.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

// The shipped road car (1 long along z, so a radius of 0.5) crossing the rails along z at
// x = 3.5, on a road from z = 5 down to z = -1. Its feelers run at x 2.6, 3.5 and 4.4: over
// the train cars standing in cells 2, 3 and 4. Train cars are 0.9 deep: one on row 0 spans
// z -0.05 to 0.85, one on row 2 spans z 1.95 to 2.85.
class CarTest : public testing::Test {
 protected:
  CarTest() { world.Build(); }

  Car& RoadCar(Vector3 at = {3.5f, 0.0f, 4.5f}) {
    engine::GameObject* object =
        world.Instance("RoadCar", at, "Car", R"({"moveTop": 5, "moveBottom": -1})");
    Car* car = object ? object->GetComponent<Car>() : nullptr;
    EXPECT_NE(car, nullptr);
    return *car;
  }
  Train& TrainAt(int x, int row) {
    CarOptions options;
    options.name = "Red_" + std::to_string(x) + "_" + std::to_string(row);
    return world.stage.AddCar(Rail(x, row), options);
  }
  static Vector3 Position(const Car& car) { return car.GetTransform().Position(); }

  StageWorld world;
};

TEST_F(CarTest, TakesItsRadiusFromHalfTheHeightOfItsBox) {
  EXPECT_FLOAT_EQ(RoadCar().Radius(), 0.5f);
  EXPECT_EQ(RoadCar().GetGameObject().Layer(), LayerName::Car);
}

TEST_F(CarTest, FollowsTheFingerAlongTheRoadKeepingWhereItWasHeld) {
  Car& car = RoadCar();
  // Held 0.3 below its centre and a little to the side.
  car.DragMoveTo(0, {3.7f, 0.0f, 4.2f});
  ExpectNear(Position(car), {3.5f, 0.0f, 4.5f});
  car.DragMoveTo(0, {3.9f, 0.0f, 3.2f});
  ExpectNear(Position(car), {3.5f, 0.0f, 3.5f});
  EXPECT_EQ(car.TouchIndex(), 0);
}

TEST_F(CarTest, StaysOnItsRoadBetweenTheEnds) {
  Car& car = RoadCar();
  car.DragMoveTo(0, {3.5f, 0.0f, 4.5f});
  car.DragMoveTo(0, {3.5f, 0.0f, 9.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, 5.0f});
  car.DragMoveTo(0, {3.5f, 0.0f, -7.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, -1.0f});
}

TEST_F(CarTest, ADragStraightAcrossTheRoadLeavesItWhereItIs) {
  Car& car = RoadCar();
  car.DragMoveTo(0, {3.5f, 0.0f, 4.5f});
  car.DragMoveTo(0, {8.0f, 0.0f, 4.5f});
  car.DragMoveTo(0, {0.5f, 0.0f, 4.5f});
  ExpectNear(Position(car), {3.5f, 0.0f, 4.5f});
}

// Which train cars stand under the feelers, and where the road car comes to rest when it
// is dragged all the way down.
struct BlockCase {
  std::string name;
  std::vector<std::pair<int, int>> trains;  // (cell x, row)
  float stopZ;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class CarBlockTest : public CarTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(CarBlockTest, StopsARadiusShortOfTheTrainThatTheLastHittingFeelerFound) {
  for (const auto& [x, row] : GetParam().trains) TrainAt(x, row);
  world.stage.Step();
  Car& car = RoadCar();
  car.DragMoveTo(0, {3.5f, 0.0f, 4.5f});
  car.DragMoveTo(0, {3.5f, 0.0f, -6.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, GetParam().stopZ});
}

INSTANTIATE_TEST_SUITE_P(
    Feelers, CarBlockTest,
    testing::Values(BlockCase{"NoTrainTheRoadEnd", {}, -1.0f},
                    BlockCase{"CentreFeeler", {{3, 0}}, 0.85f + 0.5f},
                    BlockCase{"LeftFeeler", {{2, 2}}, 2.85f + 0.5f},
                    BlockCase{"RightFeeler", {{4, 0}}, 0.85f + 0.5f},
                    // The right-hand feeler wins even over a nearer train under the centre one...
                    BlockCase{"RightOverCentre", {{3, 2}, {4, 0}}, 0.85f + 0.5f},
                    // ...and the centre one over the left-hand one.
                    BlockCase{"CentreOverLeft", {{2, 2}, {3, 0}}, 0.85f + 0.5f},
                    BlockCase{
                        "RightOverNearerLeftAndCentre", {{2, 2}, {3, 2}, {4, 0}}, 0.85f + 0.5f},
                    // Train cars beside the feelers do not block.
                    BlockCase{"TrainsBesideTheFeelers", {{1, 0}, {6, 2}}, -1.0f}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST_F(CarTest, OnlyTrainCarsBlockIt) {
  world.Box(Rail(3, 0), LayerName::Wall);
  world.Box(Rail(3, 2), LayerName::Car);
  world.Box(Rail(3, 2) + Vector3(0.0f, 0.0f, 0.5f), LayerName::Set);
  Car& car = RoadCar();
  car.DragMoveTo(0, {3.5f, 0.0f, 4.5f});
  car.DragMoveTo(0, {3.5f, 0.0f, -6.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, -1.0f});
}

TEST_F(CarTest, ATrainFartherThanTheMoveAndARadiusDoesNotStopIt) {
  TrainAt(3, 0);
  world.stage.Step();
  Car& car = RoadCar();
  car.DragMoveTo(0, {3.5f, 0.0f, 4.5f});
  // 2.5 down to z = 2: the train's face at 0.85 lies 1.15 ahead, beyond the radius of 0.5.
  car.DragMoveTo(0, {3.5f, 0.0f, 2.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, 2.0f});
  // Dragged back up, the train behind it does not hold it.
  car.DragMoveTo(0, {3.5f, 0.0f, 4.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, 4.0f});
}

TEST_F(CarTest, ASecondFingerTakesOverWithoutANewHoldAndALiftedFingerFreesIt) {
  Car& car = RoadCar();
  car.DragMoveTo(1, {3.5f, 0.0f, 4.0f});  // held 0.5 below its centre
  car.DragMoveTo(2, {3.5f, 0.0f, 2.0f});  // another finger: the same hold
  ExpectNear(Position(car), {3.5f, 0.0f, 2.5f});
  EXPECT_EQ(car.TouchIndex(), 2);

  // Finger 2 (on empty ground, so the controller grabs nothing) lands and lifts; only its
  // lifting frees the car.
  const Vector2 empty = world.stage.ScreenOf({9.5f, 0.0f, 5.0f});
  world.stage.Touches().Press(2, empty);
  world.stage.Step(2);
  EXPECT_EQ(car.TouchIndex(), 2);
  world.stage.Touches().Release(2);
  world.stage.Step();
  EXPECT_EQ(car.TouchIndex(), -1);

  // A new hold measures afresh: grabbed at its centre, it follows the finger exactly.
  car.DragMoveTo(0, {3.5f, 0.0f, 2.5f});
  car.DragMoveTo(0, {3.5f, 0.0f, 3.0f});
  ExpectNear(Position(car), {3.5f, 0.0f, 3.0f});
}

// Through the real controller: a drag moves the car, and each road car gives one heart.
TEST_F(CarTest, EachRoadCarGivesOneHeartHoweverOftenItIsDragged) {
  Car& first = RoadCar({3.5f, 0.0f, 4.5f});
  Car& second = RoadCar({7.5f, 0.0f, 4.5f});
  // The controller's first drag step comes with the second point the finger gives: the
  // car is held there and follows the three steps after it.
  world.Drag({3.5f, 0.0f, 4.5f}, {0.0f, 0.0f, -0.2f}, 5);
  ExpectNear(Position(first), {3.5f, 0.0f, 3.9f}, 1e-3f);
  EXPECT_EQ(first.TouchIndex(), -1);
  EXPECT_EQ(world.controller->TenderHeartPoint(), 1);
  world.Drag({3.5f, 0.0f, 3.9f}, {0.0f, 0.0f, 0.2f}, 3);
  EXPECT_EQ(world.controller->TenderHeartPoint(), 1);
  world.Drag({7.5f, 0.0f, 4.5f}, {0.0f, 0.0f, -0.2f}, 4);
  EXPECT_EQ(world.controller->TenderHeartPoint(), 2);
  ExpectNear(Position(second), {7.5f, 0.0f, 4.1f}, 1e-3f);
  // A road car is no decoration: its touch is heard.
  EXPECT_EQ(world.stage.Sounds("SoundTouch").size(), 3u);
}

}  // namespace
}  // namespace game
