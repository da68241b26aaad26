// Couplings as a child sees them: shipped cars on a straight, an engine dragged by a real
// touch through the player controller up to a resting car, the finger stopping at points
// around that car and holding still. Cars left standing closer than a gap one can see
// must have coupled.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/trains/CarLook.h"
#include "game/trains/Train.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;

// Less than this between two bodies on the screen reads as touching: about four pixels on
// the stages' cameras.
constexpr float kVisibleGap = 0.05f;

constexpr const char* kCars = R"({"objects": [
  {"prefab": "Blue_Head", "name": "Blue_1", "transform": {"position": [1.5, 0, 0.4]}},
  {"prefab": "Blue_Car", "name": "Blue_2", "transform": {"position": [6.5, 0, 0.4]}}
]})";

struct ReachCase {
  std::string name;
  float fingerStep;  // along the rail per frame
  float stopPast;    // where the finger stops, past the resting car's centre
};

std::ostream& operator<<(std::ostream& out, const ReachCase& c) { return out << c.name; }

class TrainCouplingReachTest : public train_test::StraightStageTest<ReachCase> {
 protected:
  TrainCouplingReachTest() {
    cars = stage.InstantiateCars(kCars);
    stage.Step();
  }

  // The length of a car's body along the rail, as it is drawn.
  static float BodyLength(const Train& car) {
    const CarLook* look = car.GetGameObject().GetComponentInChildren<CarLook>();
    return look ? look->size.x : 0.0f;
  }

  std::vector<Train*> cars;
};

TEST_P(TrainCouplingReachTest, CarsLeftTouchingOnScreenAreCoupled) {
  ASSERT_EQ(cars.size(), 2u);
  Train& engine = *cars[0];
  Train& resting = *cars[1];
  const ReachCase& c = GetParam();
  const Vector3 from = engine.GetTransform().Position();
  const float to = resting.GetTransform().Position().x + c.stopPast;
  // The drag begins with the finger still on the engine's centre, so it holds it there.
  stage.Touches().Press(0, stage.ScreenOf(from));
  stage.Step();
  stage.Touches().MoveTo(0, stage.ScreenOf(from));
  stage.Step(2);
  for (float x = from.x; x < to;) {
    x = std::min(x + c.fingerStep, to);
    stage.Touches().MoveTo(0, stage.ScreenOf({x, from.y, from.z}));
    stage.Step();
  }
  stage.Step(90);  // the finger holds still; the engine comes as near as it will
  stage.Touches().Release(0);
  stage.Step(30);

  const bool coupled = engine.FrontTrain() == &resting || engine.BackTrain() == &resting;
  const float apart = resting.GetTransform().Position().x - engine.GetTransform().Position().x;
  const float gap = apart - (BodyLength(engine) + BodyLength(resting)) * 0.5f;
  ASSERT_GT(BodyLength(engine), 0.0f);
  if (!coupled) {
    EXPECT_GE(gap, kVisibleGap - 1e-4f) << "left " << apart << " apart, not coupled";
  }
  // Never into each other.
  EXPECT_GT(gap, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FingerStops, TrainCouplingReachTest,
                         testing::Values(ReachCase{"Calm_OnTheCarsNearSide", 0.2f, -0.3f},
                                         ReachCase{"Calm_OnItsCentre", 0.2f, 0.0f},
                                         ReachCase{"Calm_JustPastItsCentre", 0.2f, 0.1f},
                                         ReachCase{"Calm_OnItsFarSide", 0.2f, 0.2f},
                                         ReachCase{"Calm_PastIt", 0.2f, 0.4f},
                                         ReachCase{"Slow_JustPastItsCentre", 0.05f, 0.15f},
                                         ReachCase{"Slow_OnItsFarSide", 0.05f, 0.19f},
                                         ReachCase{"Quick_OnItsFarSide", 0.5f, 0.22f}),
                         [](const testing::TestParamInfo<ReachCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace game
