// A flicked car, alone or leading a two-car chain, rolls round a bend: a straight from
// x = 0 to 4 runs into the bend, and the bend's last leg ends at a buffer stop. The car is
// flicked either along the straight into the bend or down the leg back through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/rail/RailTile.h"
#include "game/trains/Train.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/BendLayout.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using engine::Vector3Int;
using train_test::Bend;
using train_test::Side;
using train_test::TrainStage;

const std::vector<Bend>& Bends() {
  static const std::vector<Bend> bends = {train_test::kSquareUp, train_test::kSquareDown,
                                          train_test::kTwoPiecesUp, train_test::kTwoPiecesDown};
  return bends;
}

enum class Way { IntoTheBend, BackThroughTheBend };
enum class Cars { Single, TwoCarChain };

using Case = std::tuple<Bend, Way, Cars, Side>;

std::string CaseName(const Case& c) {
  return std::get<0>(c).name +
         (std::get<1>(c) == Way::IntoTheBend ? "_IntoTheBend" : "_BackThroughTheBend") +
         (std::get<2>(c) == Cars::Single ? "_Single" : "_TwoCarChain") +
         (std::get<3>(c) == Side::FromTheLeft ? "_FromTheLeft" : "_FromTheRight");
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

float CoastingSpeed(const Train& car) {
  return car.GetStateMachine()->GetState<TrainCoastingState>()->Speed();
}

class TrainCoastingStateCornerTest : public testing::TestWithParam<Case> {
 protected:
  TrainCoastingStateCornerTest() {
    cells_ = train_test::LayBend(stage, std::get<0>(GetParam()), std::get<3>(GetParam()));
  }

  Vector3 Centre(size_t i) const { return rail_test::Rail(cells_[i].x, cells_[i].y); }
  size_t Last() const { return cells_.size() - 1; }

  int CellIndexAt(Vector3 location) const {
    return train_test::CellIndexAt(stage, cells_, location);
  }

  TrainStage stage;

 private:
  std::vector<Vector3Int> cells_;
};

TEST_P(TrainCoastingStateCornerTest, AFlickedCarRollsRoundTheBendAndOnToTheBufferStop) {
  const bool intoTheBend = std::get<1>(GetParam()) == Way::IntoTheBend;
  const bool chain = std::get<2>(GetParam()) == Cars::TwoCarChain;
  // The flicked car starts three cells before the bend (or on the leg, one cell before
  // its end) with its partner behind it, and heads for the far buffer stop.
  const size_t start = intoTheBend ? 2 : Last() - 1;
  const size_t behind = intoTheBend ? start - 1 : start + 1;
  const size_t ahead = intoTheBend ? start + 1 : start - 1;
  const size_t goal = intoTheBend ? Last() : 0;
  const size_t goalBehind = intoTheBend ? goal - 1 : goal + 1;

  Train* partner = chain ? &stage.AddCar(Centre(behind)) : nullptr;
  Train& car = stage.AddCar(Centre(start));
  stage.Step();
  if (partner) {
    // Cars placed side by side along a row couple by themselves; on an upright leg they
    // are coupled here.
    if (car.IsSingle()) {
      ASSERT_TRUE(partner->ConnectTrain(&car));
    }
    ASSERT_TRUE(car.FrontTrain() == partner || car.BackTrain() == partner);
  }

  constexpr float kFlick = 0.3f;
  ASSERT_TRUE(car.BeginCoasting((Centre(ahead) - Centre(start)).Normalized() * kFlick));
  stage.Step();
  ASSERT_TRUE(car.IsState<TrainCoastingState>());

  std::vector<float> speeds{CoastingSpeed(car)};
  for (int i = 0; i < 200 && car.IsState<TrainCoastingState>(); ++i) {
    stage.Step();
    speeds.push_back(CoastingSpeed(car));
  }

  // It came to rest only at the far buffer stop, past the bend.
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  train_test::ExpectNear(car.GetTransform().Position(), Centre(goal));
  // Slowing by 1 % a frame down to the minimum all the way, round the bend too.
  ASSERT_GT(speeds.size(), 10u);
  EXPECT_NEAR(speeds[0], kFlick, 1e-5f);
  for (size_t i = 1; i < speeds.size(); ++i) {
    EXPECT_NEAR(speeds[i], std::max(speeds[i - 1] * 0.99f, 0.15f), 1e-6f) << "frame " << i;
  }
  if (partner) {
    // The partner was pulled round behind it, still coupled.
    EXPECT_TRUE(car.FrontTrain() == partner || car.BackTrain() == partner);
    EXPECT_EQ(CellIndexAt(partner->GetTransform().Position()), static_cast<int>(goalBehind));
    EXPECT_NEAR((car.GetTransform().Position() - partner->GetTransform().Position()).Magnitude(),
                1.0f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bends, TrainCoastingStateCornerTest,
    testing::Combine(testing::ValuesIn(Bends()),
                     testing::Values(Way::IntoTheBend, Way::BackThroughTheBend),
                     testing::Values(Cars::Single, Cars::TwoCarChain),
                     testing::Values(Side::FromTheLeft, Side::FromTheRight)),
    [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

// The shipped kind of corner piece: a straight on row 0 from x = 0 turns up at x = 5 into
// an upright leg that ends at a buffer stop at y = 4.
class TrainCoastingStateSquareCornerTest : public testing::Test {
 protected:
  TrainCoastingStateSquareCornerTest() {
    stage.Place({0, 0, 0}, rail_test::End());
    for (int x = 1; x <= 4; ++x) stage.Place({x, 0, 0}, rail_test::Straight());
    stage.Place({5, 0, 0}, rail_test::Corner());
    for (int y = 1; y <= 3; ++y) stage.Place({5, y, 0}, rail_test::Straight(), 90);
    stage.Place({5, 4, 0}, rail_test::End(), 270);
    stage.Build();
  }

  TrainStage stage;
};

TEST_F(TrainCoastingStateSquareCornerTest, ACarRollingRoundTheCornerCouplesWithACarBeyondIt) {
  Train& car = stage.AddCar(rail_test::Rail(2, 0));
  train_test::CarOptions resting;
  resting.manipulator = false;
  Train& other = stage.AddCar(rail_test::Rail(5, 2), resting);
  stage.Step();
  ASSERT_TRUE(car.BeginCoasting({0.4f, 0.0f, 0.0f}));
  for (int i = 0; i < 60 && car.IsSingle(); ++i) stage.Step();
  ASSERT_TRUE(car.FrontTrain() == &other || car.BackTrain() == &other);
  const float atHit = CoastingSpeed(car);
  ASSERT_GT(atHit, 0.15f);
  // The joined chain rolls on up the leg from its far end at 60 % of the speed.
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  ASSERT_TRUE(other.IsState<TrainCoastingState>());
  EXPECT_NEAR(CoastingSpeed(other), std::max(atHit * 0.6f, 0.15f), 1e-5f);
  for (int i = 0; i < 60 && other.IsState<TrainCoastingState>(); ++i) stage.Step();
  EXPECT_TRUE(other.IsState<TrainNeutralState>());
  train_test::ExpectNear(other.GetTransform().Position(), rail_test::Rail(5, 4));
  train_test::ExpectNear(car.GetTransform().Position(), rail_test::Rail(5, 3), 1e-3f);
}

TEST_F(TrainCoastingStateSquareCornerTest, ASlowCarTurnsAtTheCornerAndSlowsToAStopOnTheLeg) {
  // Below its minimum a car follows its own decaying step; this one has just enough of it
  // to pass the corner.
  Train& car = stage.AddCar(rail_test::Rail(4, 0));
  car.Movement().CoastingMinSpeed = 0.4f;
  stage.Step();
  ASSERT_TRUE(car.BeginCoasting({0.3f, 0.0f, 0.0f}));
  stage.Step();
  ASSERT_TRUE(car.IsState<TrainCoastingState>());
  float previous = CoastingSpeed(car);
  for (int i = 0; i < 60 && car.IsState<TrainCoastingState>(); ++i) {
    stage.Step();
    if (!car.IsState<TrainCoastingState>()) break;
    // Never faster than the last step decayed, round the corner too.
    EXPECT_LE(CoastingSpeed(car), previous * 0.86f + 1e-5f) << "frame " << i;
    previous = CoastingSpeed(car);
  }
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  const Vector3 rest = car.GetTransform().Position();
  EXPECT_NEAR(rest.x, rail_test::Rail(5, 0).x, 1e-4f);
  EXPECT_GT(rest.z, rail_test::Rail(5, 0).z + 0.2f);
  EXPECT_LT(rest.z, rail_test::Rail(5, 1).z);
}

}  // namespace
}  // namespace game
