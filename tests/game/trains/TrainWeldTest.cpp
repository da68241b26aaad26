// Welded cars pulled apart by two fingers through the player controller: the weld is set
// in the scene on one car of a pair only (or on both outer cars of three, naming the
// middle one), and it holds whichever car the fingers take first.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/trains/Train.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;

struct WeldCase {
  std::string name;
  const char* scene;  // engines side by side on row 0, from x = 3.5
  int firstFinger;    // which end car the first finger takes: 0 the left, 1 the right
};

std::ostream& operator<<(std::ostream& out, const WeldCase& c) { return out << c.name; }

constexpr const char* kWeldOnTheLeft = R"({"objects": [
  {"prefab": "Red_Head", "name": "Red_1", "transform": {"position": [3.5, 0, 0.4]},
   "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "Red_2"}}}]},
  {"prefab": "Red_Head", "name": "Red_2", "transform": {"position": [4.5, 0, 0.4]}}
]})";

constexpr const char* kWeldOnTheRight = R"({"objects": [
  {"prefab": "Red_Head", "name": "Red_1", "transform": {"position": [3.5, 0, 0.4]}},
  {"prefab": "Red_Head", "name": "Red_2", "transform": {"position": [4.5, 0, 0.4]},
   "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "Red_1"}}}]}
]})";

// Each outer car welded to the middle one: the ends are welded to each other through it.
constexpr const char* kWeldsThroughTheMiddle = R"({"objects": [
  {"prefab": "Red_Head", "name": "Red_1", "transform": {"position": [3.5, 0, 0.4]},
   "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "Red_2"}}}]},
  {"prefab": "Red_Car", "name": "Red_2", "transform": {"position": [4.5, 0, 0.4]}},
  {"prefab": "Red_Head", "name": "Red_3", "transform": {"position": [5.5, 0, 0.4]},
   "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "Red_2"}}}]}
]})";

class TrainWeldTest : public train_test::StraightStageTest<WeldCase> {
 protected:
  TrainWeldTest() {
    cars = stage.InstantiateCars(GetParam().scene);
    stage.Step();
  }

  std::vector<Train*> cars;
};

TEST_P(TrainWeldTest, TwoFingersNeverPullWeldedCarsApart) {
  ASSERT_GE(cars.size(), 2u);
  int uncouplings = 0;
  for (Train* car : cars) car->OnDisconnect().Subscribe([&](Train*) { ++uncouplings; });
  // The left end goes left, the right end right, 0.2 a frame each for 25 frames; the
  // second finger lands three frames after the first.
  const Train* ends[2] = {cars.front(), cars.back()};
  const float ways[2] = {-0.2f, 0.2f};
  Vector3 at[2] = {ends[0]->GetTransform().Position(), ends[1]->GetTransform().Position()};
  const int first = GetParam().firstFinger;
  const int second = 1 - first;
  stage.Touches().Press(first, stage.ScreenOf(at[first]));
  stage.Step(3);
  stage.Touches().Press(second, stage.ScreenOf(at[second]));
  stage.Step();
  for (int frame = 0; frame < 25; ++frame) {
    for (int finger : {0, 1}) {
      at[finger].x += ways[finger];
      stage.Touches().MoveTo(finger, stage.ScreenOf(at[finger]));
    }
    stage.Step();
    for (size_t i = 1; i < cars.size(); ++i) {
      ASSERT_TRUE(cars[i]->FrontTrain() == cars[i - 1] || cars[i]->BackTrain() == cars[i - 1]);
      // Still one chain, and shaped like one: the neighbours stay close.
      const float apart =
          (cars[i]->GetTransform().Position() - cars[i - 1]->GetTransform().Position()).Magnitude();
      ASSERT_LE(apart, 1.2f) << cars[i]->GetGameObject().Name() << ", frame " << frame;
    }
  }
  stage.Touches().Release(0);
  stage.Touches().Release(1);
  stage.Step(60);
  EXPECT_EQ(uncouplings, 0);
  for (size_t i = 1; i < cars.size(); ++i) {
    EXPECT_TRUE(cars[i]->FrontTrain() == cars[i - 1] || cars[i]->BackTrain() == cars[i - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Welds, TrainWeldTest,
    testing::Values(WeldCase{"OnTheLeftCar_LeftTakenFirst", kWeldOnTheLeft, 0},
                    WeldCase{"OnTheLeftCar_RightTakenFirst", kWeldOnTheLeft, 1},
                    WeldCase{"OnTheRightCar_LeftTakenFirst", kWeldOnTheRight, 0},
                    WeldCase{"OnTheRightCar_RightTakenFirst", kWeldOnTheRight, 1},
                    WeldCase{"ThroughTheMiddle_LeftTakenFirst", kWeldsThroughTheMiddle, 0},
                    WeldCase{"ThroughTheMiddle_RightTakenFirst", kWeldsThroughTheMiddle, 1}),
    [](const testing::TestParamInfo<WeldCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game
