// A two-car chain dragged by its end car round a bend, by real touches through the player
// controller: the dragged car stands on the first cell of the bend, its partner on the
// straight behind it.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/rail/RailTile.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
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
  static const std::vector<Bend> bends = {train_test::kGentleUp,    train_test::kGentleDown,
                                          train_test::kSquareUp,    train_test::kSquareDown,
                                          train_test::kTwoPiecesUp, train_test::kTwoPiecesDown};
  return bends;
}

enum class Finger { TracesTheRail, HeadsTheWayOut };
// From the left the dragged car is its chain's back end; mirrored, its front end.

using Case = std::tuple<Bend, Finger, Side>;

std::string CaseName(const Case& c) {
  return std::get<0>(c).name +
         (std::get<1>(c) == Finger::TracesTheRail ? "_TracingTheRail" : "_HeadingOut") +
         (std::get<2>(c) == Side::FromTheLeft ? "_FromTheLeft" : "_FromTheRight");
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

class TrainAdvanceStateBendTest : public testing::TestWithParam<Case> {
 protected:
  TrainAdvanceStateBendTest() {
    cells_ = train_test::LayBend(stage, std::get<0>(GetParam()), std::get<2>(GetParam()));
    stage.AddPlayerController();
  }

  Vector3 Centre(size_t i) const { return rail_test::Rail(cells_[i].x, cells_[i].y); }

  // The point `distance` on along the rail centres from cell `from`.
  Vector3 AlongRail(size_t from, float distance) const {
    for (size_t i = from; i + 1 < cells_.size(); ++i) {
      const Vector3 segment = Centre(i + 1) - Centre(i);
      if (distance <= segment.Magnitude()) return Centre(i) + segment.Normalized() * distance;
      distance -= segment.Magnitude();
    }
    return Centre(cells_.size() - 1);
  }

  // Unit direction of the bend's last leg.
  Vector3 WayOut() const {
    return (Centre(cells_.size() - 1) - Centre(cells_.size() - 2)).Normalized();
  }

  int CellIndexAt(Vector3 location) const {
    return train_test::CellIndexAt(stage, cells_, location);
  }

  static constexpr size_t kHead = 5;  // the first cell of the bend
  TrainStage stage;

 private:
  std::vector<Vector3Int> cells_;
};

TEST_P(TrainAdvanceStateBendTest, TheDraggedEndCarLeadsItsChainRoundTheBend) {
  const Finger finger = std::get<1>(GetParam());
  Train& follower = stage.AddCar(Centre(kHead - 1));
  Train& leader = stage.AddCar(Centre(kHead));
  stage.Step();
  ASSERT_TRUE(leader.FrontTrain() == &follower || leader.BackTrain() == &follower);

  // The finger either follows the rail or heads straight off the way the bend leads out
  // (along its last leg), 0.1 a frame.
  const Vector3 start = Centre(kHead);
  const Vector3 wayOut = WayOut();
  stage.Touches().Press(0, stage.ScreenOf(start));
  stage.Step();
  constexpr int kFrames = 20;
  for (int i = 1; i <= kFrames; ++i) {
    const float distance = 0.1f * static_cast<float>(i);
    const Vector3 point =
        finger == Finger::TracesTheRail ? AlongRail(kHead, distance) : start + wayOut * distance;
    stage.Touches().MoveTo(0, stage.ScreenOf(point));
    stage.Step();
  }

  const Vector3 lead = leader.GetTransform().Position();
  const Vector3 follow = follower.GetTransform().Position();
  EXPECT_TRUE(leader.IsState<TrainAdvanceState>());
  // The finger went 2 on; the car followed it well past the first cell of the bend.
  EXPECT_GT((lead - start).Magnitude(), 1.0f);
  EXPECT_GT(CellIndexAt(lead), static_cast<int>(kHead));
  // Its partner came along behind it, still coupled, on the rails, never pushed into it.
  EXPECT_TRUE(leader.FrontTrain() == &follower || leader.BackTrain() == &follower);
  EXPECT_GE(CellIndexAt(follow), static_cast<int>(kHead - 1));
  EXPECT_GT((follow - Centre(kHead - 1)).Magnitude(), 0.5f);
  EXPECT_GE((lead - follow).Magnitude(), 1.0f - 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Bends, TrainAdvanceStateBendTest,
    testing::Combine(testing::ValuesIn(Bends()),
                     testing::Values(Finger::TracesTheRail, Finger::HeadsTheWayOut),
                     testing::Values(Side::FromTheLeft, Side::FromTheRight)),
    [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace game
