// A drag whose touch the system takes away (a call comes in, a gesture of the system): the
// touch device reports Canceled instead of Ended. Through the player controller, on a
// straight on row 0; the drag must end as on a lift, only without a flick.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using train_test::CarOptions;
using train_test::Rail;

struct CancelCase {
  std::string name;
  int cars;          // the dragged chain, its end car on x = 6
  float fingerStep;  // per frame, to the right, when the system takes the finger
};

std::ostream& operator<<(std::ostream& out, const CancelCase& c) { return out << c.name; }

class TrainTouchCancelTest : public train_test::StraightStageTest<CancelCase> {};

TEST_P(TrainTouchCancelTest, ACancelledDragEndsWithoutAFlickAndTheCarCouplesAgain) {
  const CancelCase& c = GetParam();
  CarOptions engine;
  engine.name = "Red_Engine";
  Train& other = stage.AddCar(Rail(1, 0), engine);
  std::vector<Train*> chain;
  for (int i = 0; i < c.cars; ++i) {
    CarOptions car;
    car.name = "Red_" + std::to_string(i);
    car.manipulator = i == c.cars - 1;
    chain.push_back(&stage.AddCar(Rail(7 - c.cars + i, 0), car));
  }
  Train& dragged = *chain.back();
  stage.Step();

  Vector3 finger = dragged.GetTransform().Position();
  stage.Touches().Press(0, stage.ScreenOf(finger));
  stage.Step();
  for (int i = 0; i < 6; ++i) {
    finger.x += c.fingerStep;
    stage.Touches().MoveTo(0, stage.ScreenOf(finger));
    stage.Step();
  }
  ASSERT_TRUE(dragged.IsState<TrainAdvanceState>());
  stage.Touches().Cancel(0);
  stage.Step(2);

  // The drag is over and nothing rolls on.
  for (Train* car : chain) {
    EXPECT_TRUE(car->IsState<TrainNeutralState>()) << car->GetGameObject().Name();
  }
  std::vector<Vector3> rest;
  for (Train* car : chain) rest.push_back(car->GetTransform().Position());
  stage.Step(30);
  for (size_t i = 0; i < chain.size(); ++i) {
    train_test::ExpectNear(chain[i]->GetTransform().Position(), rest[i], 1e-4f);
  }

  // Another engine pushed into the chain's far end couples with it.
  Vector3 push = other.GetTransform().Position();
  stage.Touches().Press(1, stage.ScreenOf(push));
  stage.Step();
  const float beyond = chain.front()->GetTransform().Position().x + 1.0f;
  for (int i = 0; i < 90 && other.IsSingle(); ++i) {
    push.x = std::min(push.x + 0.2f, beyond);
    stage.Touches().MoveTo(1, stage.ScreenOf(push));
    stage.Step();
  }
  EXPECT_TRUE(other.BackTrain() == chain.front() || other.FrontTrain() == chain.front());
}

INSTANTIATE_TEST_SUITE_P(Cancels, TrainTouchCancelTest,
                         testing::Values(CancelCase{"ALoneCar_Slowly", 1, 0.05f},
                                         CancelCase{"ALoneCar_Flicking", 1, 0.4f},
                                         CancelCase{"AChainByItsEnd_Slowly", 2, 0.05f},
                                         CancelCase{"AChainByItsEnd_Flicking", 3, 0.4f}),
                         [](const testing::TestParamInfo<CancelCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace game
