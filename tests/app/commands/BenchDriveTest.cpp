/*
 * Checks the scripted finger that drags cars about while a stage is timed. The drive is asked once
 * a frame for its touches and keeps its place in the current drag between calls, so the tests call
 * it for every frame in turn from frame 1. Drags begin at frame 5 and then every 30 frames, moving
 * 3 units in 14 frames, with cars taking turns and the direction changing each round. The last
 * test feeds the drive to a real simulation and checks that the cars follow.
 */
#include "app/commands/BenchDrive.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/simulate/CarSnapshot.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"
#include "engine/core/Log.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace app {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using game::rail_test::Rail;

class BenchDriveTest : public testing::Test {
 protected:
  BenchDriveTest() {
    stage_.Line(0, 0, 9);
    stage_.Build();
  }

  // Without a manipulator the car cannot be dragged, which the drive has to find out for itself.
  game::Train& Car(const char* name, int x, bool manipulator = true) {
    game::train_test::CarOptions options;
    options.name = name;
    options.manipulator = manipulator;
    return stage_.AddCar(Rail(x, 0), options);
  }

  // Where a touch on this ground point lands (the drive aims at the car's body).
  Vector2 Screen(Vector3 ground) const { return stage_.ScreenOf(ground + Vector3{0, 0.5f, 0}); }

  // A failed ASSERT here leaves only this helper; the calling test goes on, so the frame number is
  // put in each message.
  static void ExpectTouch(const std::vector<engine::Touch>& touches, TouchPhase phase, Vector2 at,
                          int frame) {
    ASSERT_EQ(touches.size(), 1u) << "frame " << frame;
    EXPECT_EQ(touches[0].fingerId, 0) << "frame " << frame;
    EXPECT_EQ(touches[0].phase, phase) << "frame " << frame;
    EXPECT_NEAR(touches[0].position.x, at.x, 1e-2) << "frame " << frame;
    EXPECT_NEAR(touches[0].position.y, at.y, 1e-2) << "frame " << frame;
  }

  engine::ScopedLogCapture quiet_;
  game::train_test::TrainStage stage_;
  BenchDrive drive_;
};

TEST_F(BenchDriveTest, EachDragGrabsTheNextCarWhereItStandsAndLetsGoSlowlyOrMoving) {
  Car("Red_A", 2);
  Car("Red_B", 6);
  // The empty entry for frame 0 makes the index equal the frame number.
  std::vector<std::vector<engine::Touch>> frames(1);  // frames[f]
  for (int f = 1; f <= 130; ++f) frames.push_back(drive_.TouchesAt(stage_.world, f));

  for (int f = 1; f < 5; ++f) EXPECT_TRUE(frames[f].empty()) << f;
  // Car A, to the right, held still for 3 frames before the finger lifts.
  ExpectTouch(frames[5], TouchPhase::Began, Screen(Rail(2, 0)), 5);
  // Halfway: 7 of the 14 steps from frame 5 to frame 19, so 3 * 7 / 14 = 1.5 units.
  ExpectTouch(frames[12], TouchPhase::Moved, Screen(Rail(2, 0) + Vector3{1.5f, 0, 0}), 12);
  ExpectTouch(frames[19], TouchPhase::Moved, Screen(Rail(5, 0)), 19);
  for (int f = 20; f <= 22; ++f)
    ExpectTouch(frames[f], TouchPhase::Stationary, Screen(Rail(5, 0)), f);
  ExpectTouch(frames[23], TouchPhase::Ended, Screen(Rail(5, 0)), 23);
  for (int f = 24; f < 35; ++f) EXPECT_TRUE(frames[f].empty()) << f;
  // Car B, to the right, let go on the frame after the last move.
  ExpectTouch(frames[35], TouchPhase::Began, Screen(Rail(6, 0)), 35);
  ExpectTouch(frames[49], TouchPhase::Moved, Screen(Rail(9, 0)), 49);
  ExpectTouch(frames[50], TouchPhase::Ended, Screen(Rail(9, 0)), 50);
  EXPECT_TRUE(frames[51].empty());
  // Then car A again, to the left this time.
  ExpectTouch(frames[65], TouchPhase::Began, Screen(Rail(2, 0)), 65);
  ExpectTouch(frames[79], TouchPhase::Moved, Screen(Rail(-1, 0)), 79);
  ExpectTouch(frames[95], TouchPhase::Began, Screen(Rail(6, 0)), 95);
  // Begun at frames 5, 35, 65, 95 and 125.
  EXPECT_EQ(drive_.Drags(), 5);
}

TEST_F(BenchDriveTest, ADragStartsWhereTheCarIsNowNotWhereItWasPlaced) {
  game::Train& car = Car("Red_A", 2);
  for (int f = 1; f < 5; ++f) drive_.TouchesAt(stage_.world, f);
  // Moved after the drive has already seen the car at x 2 for four frames; the touch must use the
  // position of the frame it begins in.
  car.GetTransform().SetPosition(Rail(7, 0));
  ExpectTouch(drive_.TouchesAt(stage_.world, 5), TouchPhase::Began, Screen(Rail(7, 0)), 5);
}

TEST_F(BenchDriveTest, CarsThatCannotMoveAreLeftAloneWhileOthersCan) {
  Car("Red_A", 2, false);
  Car("Red_B", 6);
  std::vector<std::vector<engine::Touch>> frames(1);
  for (int f = 1; f <= 70; ++f) frames.push_back(drive_.TouchesAt(stage_.world, f));
  ExpectTouch(frames[5], TouchPhase::Began, Screen(Rail(6, 0)), 5);
  // The car that cannot move uses up no turn. With one car left a round is a single drag, so the
  // direction changes every time: 6 + 3, then 6 - 3.
  ExpectTouch(frames[35], TouchPhase::Began, Screen(Rail(6, 0)), 35);
  ExpectTouch(frames[49], TouchPhase::Moved, Screen(Rail(3, 0)), 49);  // the next round: left
  ExpectTouch(frames[65], TouchPhase::Began, Screen(Rail(6, 0)), 65);
}

// With nothing to choose from, all cars are back in the rotation: the second drag, at frame 35,
// goes to Red_B although Red_A never moved.
TEST_F(BenchDriveTest, WhenNoCarCanMoveEveryCarIsStillTried) {
  Car("Red_A", 2, false);
  Car("Red_B", 6, false);
  for (int f = 1; f < 35; ++f) drive_.TouchesAt(stage_.world, f);
  ExpectTouch(drive_.TouchesAt(stage_.world, 35), TouchPhase::Began, Screen(Rail(6, 0)), 35);
}

TEST_F(BenchDriveTest, AStageWithoutCarsIsNotTouched) {
  // 40 frames cover the first two starting points, 5 and 35.
  for (int f = 1; f <= 40; ++f) EXPECT_TRUE(drive_.TouchesAt(stage_.world, f).empty()) << f;
  EXPECT_EQ(drive_.Drags(), 0);
}

TEST(BenchDrivePlayTest, DrivenByTheBenchTheHeadCarGoesRightAndThenBackLeft) {
  engine::ScopedLogCapture quiet;  // the puzzle mode misses its windows here
  BenchDrive drive;
  SimulationOptions options;
  options.scene = "Tests/Scenes/Stage/000102_SimCoupling.scene.json";
  options.frames = 60;
  options.touchSource = [&drive](engine::World& world, int frame) {
    return drive.TouchesAt(world, frame);
  };
  std::map<int, nlohmann::ordered_json> cars;
  options.afterFrame = [&](engine::World& world, int frame) {
    // Before the first drag, between the two (the first lifts at 23, the second begins at 35), and
    // after the second lifts at 50.
    if (frame == 1 || frame == 34 || frame == 60) cars[frame] = CarSnapshot(world);
  };
  EventLog log([](std::string_view) {});
  auto run = RunSimulation(options, log);
  ASSERT_TRUE(run.Ok()) << run.ErrorMessage();
  // Without all three, the indexing below would quietly add empty snapshots to the map.
  ASSERT_EQ(cars.size(), 3u);
  auto headX = [&](int frame) { return cars[frame][0]["position"][0].get<double>(); };
  ASSERT_EQ(cars[1][0]["name"], "TrainRed_Head");
  // Only the head can move here (the red car has no manipulator): every drag is its.
  EXPECT_GT(headX(34), headX(1) + 1.0);
  EXPECT_LT(headX(60), headX(34) - 1.0);
  EXPECT_EQ(cars[60][1]["position"], cars[1][1]["position"]);
  // A third drag would begin at frame 65, after the run's 60 frames.
  EXPECT_EQ(drive.Drags(), 2);
}

}  // namespace
}  // namespace app
