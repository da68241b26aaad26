// Chains dragged by their end car round square corner pieces, by real touches through the
// player controller: along a straight into a corner and up its leg, and round a loop of
// four corners. The finger traces the rails at a steady pace and then holds still.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "tests/game/trains/BendLayout.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using engine::Vector3Int;
using train_test::Side;
using train_test::TrainStage;

// Cells in order along a rail (for a loop, the last joins the first), and distances
// along it from the first cell's centre.
class RailPath {
 public:
  RailPath(std::vector<Vector3Int> cells, bool loop) : cells_(std::move(cells)), loop_(loop) {}

  const std::vector<Vector3Int>& Cells() const { return cells_; }
  bool IsLoop() const { return loop_; }
  Vector3 Centre(size_t i) const {
    const Vector3Int& c = cells_[i % cells_.size()];
    return rail_test::Rail(c.x, c.y);
  }
  float Length() const { return static_cast<float>(Segments()); }

  // The point `distance` on along the rails from the centre of cell `from`.
  Vector3 PointAt(size_t from, float distance) const {
    for (size_t i = from; i < from + Segments(); ++i) {
      const Vector3 segment = Centre(i + 1) - Centre(i);
      if (distance <= segment.Magnitude()) return Centre(i) + segment.Normalized() * distance;
      distance -= segment.Magnitude();
    }
    return Centre(from + Segments());
  }

  // The distance of the rail point nearest `location`.
  float DistanceOf(Vector3 location) const {
    float best = 0.0f;
    float bestSqr = -1.0f;
    for (size_t i = 0; i < Segments(); ++i) {
      const Vector3 a = Centre(i);
      const Vector3 segment = Centre(i + 1) - a;
      const float t =
          std::clamp(engine::Dot(location - a, segment) / segment.SqrMagnitude(), 0.0f, 1.0f);
      const float sqr = (a + segment * t - location).SqrMagnitude();
      if (bestSqr < 0.0f || sqr < bestSqr) {
        best = static_cast<float>(i) + t * segment.Magnitude();
        bestSqr = sqr;
      }
    }
    return best;
  }

  // How far on along the rails `to` lies from `from` (negative: back), the short way round
  // a loop.
  float Moved(Vector3 from, Vector3 to) const {
    float moved = DistanceOf(to) - DistanceOf(from);
    if (loop_ && moved > Length() / 2) moved -= Length();
    if (loop_ && moved < -Length() / 2) moved += Length();
    return moved;
  }

 private:
  size_t Segments() const { return loop_ ? cells_.size() : cells_.size() - 1; }

  std::vector<Vector3Int> cells_;
  bool loop_;
};

// How far the finger moves along the rails per frame: slowly; in steps that land exactly on
// every rail centre, the corners' too; in steps that pass a corner's centre between two
// frames.
enum class Pace { Slow, Exact, Overshooting };

float FingerStep(Pace pace) {
  switch (pace) {
    case Pace::Slow:
      return 0.05f;
    case Pace::Exact:
      return 0.25f;
    case Pace::Overshooting:
      return 0.35f;
  }
  return 0.0f;
}

const char* PaceName(Pace pace) {
  static const char* const kNames[] = {"Slow", "Exact", "Overshooting"};
  return kNames[static_cast<int>(pace)];
}

size_t ChainLength(const Train& car) {
  size_t n = 0;
  for (Train* link : car.GetEnumerator()) n += link ? 1 : 0;
  return n;
}

// A stage with the player controller whose camera sees cells x -1 to 12 and y -1 to 7, the
// path's rails laid on it.
class PathStage {
 public:
  explicit PathStage(RailPath path) : path(std::move(path)) {
    stage.camera->GetTransform().SetPosition({6.0f, 20.0f, 3.5f});
    stage.camera->orthographicSize = 4.5f;
    stage.AddPlayerController();
    train_test::LayPath(stage, this->path.Cells(), this->path.IsLoop());
  }

  // Cars on the path's cells from `first` to `last`, one chain in path order (the cars of a
  // row couple by their placement, the others here); the last of them is the manipulator.
  std::vector<Train*> Chain(size_t first, size_t last) {
    std::vector<Train*> cars;
    for (size_t i = first; i <= last; ++i) {
      train_test::CarOptions options;
      options.name = "Red_" + std::to_string(i);
      options.manipulator = i == last;
      cars.push_back(&stage.AddCar(path.Centre(i), options));
    }
    stage.Step();
    for (size_t i = 1; i < cars.size(); ++i) {
      Train& a = *cars[i - 1];
      Train& b = *cars[i];
      if (a.FrontTrain() != &b && a.BackTrain() != &b) {
        EXPECT_TRUE(a.ConnectTrain(&b));
      }
    }
    return cars;
  }

  // Grabs the car on cell `start` at its centre and traces the rails `way` on at `step` a
  // frame, then holds still; checks every frame that no car moves back. How far each car
  // went on.
  std::vector<float> DragAlong(const std::vector<Train*>& cars, size_t start, float step,
                               float way) {
    Train& end = *cars.back();
    // The drag begins with the finger still on the car's centre, so it holds it there.
    const Vector3 grab = path.Centre(start);
    stage.Touches().Press(0, stage.ScreenOf(grab));
    stage.Step();
    stage.Touches().MoveTo(0, stage.ScreenOf(grab));
    stage.Step(2);
    EXPECT_TRUE(end.IsState<TrainAdvanceState>());

    std::vector<Vector3> at;
    for (Train* car : cars) at.push_back(car->GetTransform().Position());
    std::vector<float> gone(cars.size(), 0.0f);
    float finger = 0.0f;
    for (int frame = 1; frame <= 200; ++frame) {
      finger = std::min(finger + step, way);
      stage.Touches().MoveTo(0, stage.ScreenOf(path.PointAt(start, finger)));
      stage.Step();
      EXPECT_TRUE(end.IsState<TrainAdvanceState>()) << "frame " << frame;
      for (size_t i = 0; i < cars.size(); ++i) {
        const Vector3 now = cars[i]->GetTransform().Position();
        const float moved = path.Moved(at[i], now);
        // On along the rails, never back: no wrong way, no shaking.
        EXPECT_GE(moved, -1e-4f) << cars[i]->GetGameObject().Name() << ", frame " << frame;
        gone[i] += moved;
        at[i] = now;
      }
      if (testing::Test::HasFailure()) break;
    }
    return gone;
  }

  RailPath path;
  TrainStage stage;
};

// The chain stayed one chain, in order, nobody pushed into the car ahead, and its cars
// follow each other closely along the rails.
void ExpectOneChain(const PathStage& on, const std::vector<Train*>& cars) {
  EXPECT_EQ(ChainLength(*cars.back()), cars.size());
  for (size_t i = 1; i < cars.size(); ++i) {
    const Vector3 back = cars[i - 1]->GetTransform().Position();
    const Vector3 front = cars[i]->GetTransform().Position();
    EXPECT_GE((front - back).Magnitude(), 1.0f - 1e-3f) << cars[i]->GetGameObject().Name();
    EXPECT_LE(on.path.Moved(back, front), 1.5f) << cars[i]->GetGameObject().Name();
  }
}

enum class Turn { Up, Down };

using Case = std::tuple<int, Pace, Turn, Side>;

std::string CaseName(const Case& c) {
  return std::to_string(std::get<0>(c)) + "Cars_" + PaceName(std::get<1>(c)) +
         (std::get<2>(c) == Turn::Up ? "_TurningUp" : "_TurningDown") +
         (std::get<3>(c) == Side::FromTheLeft ? "_FromTheLeft" : "_FromTheRight");
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

// A straight from x = 0 to 10 on row 0 (turning up) or row 6 (turning down), the corner at
// x = 11 and its leg of six cells; mirrored, the straight comes in from the right.
RailPath CornerPath(Turn turn, Side side) {
  const int row = turn == Turn::Up ? 0 : 6;
  const int step = turn == Turn::Up ? 1 : -1;
  std::vector<Vector3Int> cells;
  for (int x = 0; x <= 11; ++x) cells.push_back({x, row, 0});
  for (int i = 1; i <= 6; ++i) cells.push_back({11, row + step * i, 0});
  if (side == Side::FromTheRight) {
    for (Vector3Int& cell : cells) cell.x = 11 - cell.x;
  }
  return RailPath(cells, false);
}

class TrainAdvanceStateCornerTest : public testing::TestWithParam<Case> {
 protected:
  TrainAdvanceStateCornerTest()
      : on(CornerPath(std::get<2>(GetParam()), std::get<3>(GetParam()))) {}

  PathStage on;
};

TEST_P(TrainAdvanceStateCornerTest, TheDraggedEndCarLeadsItsChainRoundTheCornerAndUpTheLeg) {
  const int count = std::get<0>(GetParam());
  constexpr size_t kStart = 10;  // one cell before the corner
  const std::vector<Train*> cars = on.Chain(kStart + 1 - count, kStart);
  constexpr float kWay = 5.0f;  // past the corner and four cells up the leg
  const std::vector<float> gone =
      on.DragAlong(cars, kStart, FingerStep(std::get<1>(GetParam())), kWay);
  // The end car came to the finger, its chain behind it.
  EXPECT_NEAR(gone.back(), kWay, 0.05f);
  ExpectOneChain(on, cars);
}

INSTANTIATE_TEST_SUITE_P(
    SquareCorners, TrainAdvanceStateCornerTest,
    testing::Combine(testing::Values(2, 3, 9),
                     testing::Values(Pace::Slow, Pace::Exact, Pace::Overshooting),
                     testing::Values(Turn::Up, Turn::Down),
                     testing::Values(Side::FromTheLeft, Side::FromTheRight)),
    [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

// A loop of four square corners: the bottom row from x = 0 to `width`, up the right side
// to row `height`, back along the top and down the left side.
RailPath SquareLoop(int width, int height) {
  std::vector<Vector3Int> cells;
  for (int x = 0; x < width; ++x) cells.push_back({x, 0, 0});
  for (int y = 0; y < height; ++y) cells.push_back({width, y, 0});
  for (int x = width; x > 0; --x) cells.push_back({x, height, 0});
  for (int y = height; y > 0; --y) cells.push_back({0, y, 0});
  return RailPath(cells, true);
}

struct LoopCase {
  std::string name;
  int width;
  int height;
  size_t first;  // the cell of the chain's back end
  int cars;
  Pace pace;
};

std::ostream& operator<<(std::ostream& out, const LoopCase& c) { return out << c.name; }

class TrainAdvanceStateLoopTest : public testing::TestWithParam<LoopCase> {
 protected:
  TrainAdvanceStateLoopTest() : on(SquareLoop(GetParam().width, GetParam().height)) {}

  PathStage on;
};

TEST_P(TrainAdvanceStateLoopTest, TheChainFollowsTheFingerRoundTheLoop) {
  const LoopCase& c = GetParam();
  const size_t start = c.first + static_cast<size_t>(c.cars) - 1;
  const std::vector<Train*> cars = on.Chain(c.first, start);
  constexpr float kWay = 4.0f;
  const std::vector<float> gone = on.DragAlong(cars, start, FingerStep(c.pace), kWay);
  EXPECT_NEAR(gone.back(), kWay, 0.05f);
  ExpectOneChain(on, cars);
}

INSTANTIATE_TEST_SUITE_P(
    SquareLoops, TrainAdvanceStateLoopTest,
    testing::Values(LoopCase{"NineCars_EndOnACorner_Slow", 5, 3, 0, 9, Pace::Slow},
                    LoopCase{"NineCars_EndOnACorner_Overshooting", 5, 3, 0, 9, Pace::Overshooting},
                    LoopCase{"NineCars_EndPastACorner_Exact", 5, 3, 2, 9, Pace::Exact},
                    LoopCase{"NineCars_EndBeforeACorner_Slow", 5, 3, 4, 9, Pace::Slow},
                    // Nine cars on a loop of ten cells: the dragged end runs up against
                    // the chain's other end and pushes the whole chain round.
                    LoopCase{"ClosedRoundTheLoop_Slow", 3, 2, 0, 9, Pace::Slow},
                    LoopCase{"ClosedRoundTheLoop_Exact", 3, 2, 1, 9, Pace::Exact}),
    [](const testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game
