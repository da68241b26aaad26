#include "game/trains/TrainJunctionState.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

constexpr Vector3Int kJunctionCell{4, 1, 0};

// Row 1 from x = 0 to x = 9 with a junction at x = 4: stem left, a straight branch right
// and a diagonal branch up right to (6, 3). A second piece can replace the diagonal by a
// branch straight up (a right angle).
class TrainJunctionStateTest : public testing::Test {
 protected:
  void Build(bool rightAngle = false) {
    stage.Line(1, 0, 9);
    if (rightAngle) {
      stage.Place(kJunctionCell, rail_test::Piece("JunctionUp", {3}, {4, 1}));
      stage.Place({4, 2, 0}, rail_test::Straight(), 90);
      stage.Place({4, 3, 0}, rail_test::End(), 270);
    } else {
      stage.Place(kJunctionCell, rail_test::JunctionLeft());
      stage.Place({5, 2, 0}, rail_test::Diagonal());
      stage.Place({6, 3, 0}, rail_test::Diagonal());
    }
    stage.Build();
  }

  const JunctionParam& Junction() const { return *stage.rail->FindJunctionParam(kJunctionCell); }
  bool Locked() const { return stage.rail->IsLockJunctionMovavleDir(Tile()); }
  static Vector3 Tile() { return Rail(4, 1); }
  static TrainJunctionState& StateOf(Train& car) {
    return *car.GetStateMachine()->GetState<TrainJunctionState>();
  }

  // A car standing on the junction with a finger on it, handed the junction as if it had
  // come in moving along `heading`.
  FingerDrag Enter(Train& car, Vector3 heading = {1, 0, 0}) {
    stage.Step();
    FingerDrag drag(stage, car, 0, car.GetTransform().Position());
    car.BeginJunction(car.GetTransform().Position(), heading);
    stage.Step();
    EXPECT_TRUE(car.IsState<TrainJunctionState>());
    return drag;
  }

  Train& Car(Vector3 at, bool manipulator = true) {
    CarOptions options;
    options.manipulator = manipulator;
    return stage.AddCar(at, options);
  }

  TrainStage stage;
};

TEST_F(TrainJunctionStateTest, TheSetupFindsTheBranchesAndTheirCheckPointsOnScreen) {
  Build();
  Train& car = Car(Tile());
  Enter(car);
  const TrainJunctionState& state = StateOf(car);
  ExpectNear(state.TileLocation(), Tile());
  ASSERT_EQ(state.MovableLocations().size(), 2u);
  ExpectNear(state.MovableLocations()[0], Tile() + Vector3{2, 0, 0});
  ExpectNear(state.MovableLocations()[1], Tile() + Vector3{2, 0, 2});
  // 256 design pixels from the junction (720 pixels high: 256 pixels) along each branch.
  const Vector2 tile = stage.ScreenOf(Tile());
  ASSERT_EQ(state.CheckPositions().size(), 2u);
  EXPECT_NEAR(state.CheckPositions()[0].x - tile.x, 256.0f, 0.01f);
  EXPECT_NEAR(state.CheckPositions()[0].y - tile.y, 0.0f, 0.01f);
  EXPECT_NEAR(state.CheckPositions()[1].x - tile.x, 181.02f, 0.01f);
  EXPECT_NEAR(state.CheckPositions()[1].y - tile.y, 181.02f, 0.01f);
  EXPECT_EQ(car.GetStateId(), 3);
}

TEST_F(TrainJunctionStateTest, TheBranchFollowsTheFingerAndEachChangeRestartsTheModelLag) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  EXPECT_EQ(StateOf(car).MovableDirIndex(), 0);
  stage.Step(16);  // the lag of the first choice has run out
  EXPECT_FLOAT_EQ(StateOf(car).DelayRate(), 0.0f);

  const Vector3 before = car.ModelPosition();
  drag.MoveTo(Tile() + Vector3{0.5f, 0, 0.5f});
  stage.Step();
  EXPECT_EQ(StateOf(car).MovableDirIndex(), 1);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  // The model went 30 % of the way to the shown point this frame.
  const Vector3 shown = StateOf(car).VirtualTargetLocation;
  ExpectNear(car.ModelPosition(), before + (shown - before) * 0.3f);
  EXPECT_LT(StateOf(car).DelayRate(), 0.7f);
  EXPECT_GT(StateOf(car).DelayRate(), 0.5f);
  for (int i = 0; i < 14; ++i) {
    drag.MoveBy({});
    stage.Step();
  }
  EXPECT_FLOAT_EQ(StateOf(car).DelayRate(), 0.0f);
  ExpectNear(car.ModelPosition(), StateOf(car).VirtualTargetLocation);

  drag.MoveTo(Tile() + Vector3{0.9f, 0, 0.2f});
  stage.Step();
  EXPECT_EQ(StateOf(car).MovableDirIndex(), 0);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
  EXPECT_GT(StateOf(car).DelayRate(), 0.5f);
  EXPECT_TRUE(car.IsState<TrainJunctionState>());
  // The real car has not moved; only its model leans into the branch.
  ExpectNear(car.GetTransform().Position(), Tile());
}

TEST_F(TrainJunctionStateTest, ASingleCarsOffsetIsTheFingerOnTheFirstBranchWhicheverIsChosen) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  EXPECT_FLOAT_EQ(StateOf(car).VirtualOffset, 0.0f);
  drag.MoveTo(Tile() + Vector3{0.4f, 0, 0.6f});
  stage.Step();
  EXPECT_EQ(StateOf(car).MovableDirIndex(), 1);
  EXPECT_NEAR(StateOf(car).VirtualOffset, 0.4f, 1e-5f);
  // Shown along the chosen (diagonal) branch by that offset.
  ExpectNear(StateOf(car).VirtualTargetLocation, Tile() + Vector3{0.4f, 0, 0.4f} * 0.70710678f);
}

TEST_F(TrainJunctionStateTest, AChainsOffsetGrowsWhileTheFingerPullsAndShrinksWhileItPushes) {
  Build();
  Train& car = Car(Tile());
  Car(Rail(3, 1), false);  // behind, coupled at creation
  FingerDrag drag = Enter(car);
  for (int i = 0; i < 16; ++i) {  // the model lag of the first choice runs out
    drag.MoveBy({});
    stage.Step();
  }
  EXPECT_FLOAT_EQ(StateOf(car).VirtualOffset, 0.0f);
  float expected = 0.0f;
  for (int i = 0; i < 5; ++i) {
    drag.MoveBy({0.1f, 0, 0});  // 0.08 once damped
    stage.Step();
    expected += 0.08f;
    EXPECT_NEAR(StateOf(car).VirtualOffset, expected, 1e-4f) << "pull " << i;
  }
  for (int i = 0; i < 3; ++i) {
    drag.MoveBy({-0.15f, 0, 0});
    stage.Step();
    expected -= 0.12f;
    EXPECT_NEAR(StateOf(car).VirtualOffset, expected, 1e-4f) << "push " << i;
  }
  EXPECT_TRUE(car.IsState<TrainJunctionState>());
}

TEST_F(TrainJunctionStateTest, PullingBackForTenFramesDrivesOnWithoutLocking) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  drag.MoveTo(Tile() + Vector3{0.8f, 0, 0});
  stage.Step();
  std::optional<int> leftAfter;
  for (int i = 0; i < 12 && !leftAfter; ++i) {
    drag.MoveBy({-0.05f, 0, 0});
    stage.Step();
    if (!car.IsState<TrainJunctionState>()) leftAfter = i + 1;
  }
  // Ten values were recorded (one at 0.8, nine falling) when the window first fell.
  ASSERT_EQ(leftAfter, 9);
  EXPECT_TRUE(car.IsState<TrainAdvanceState>());
  EXPECT_FALSE(Locked());
  // The real car went to the shown point, and the models sit on their cars again.
  EXPECT_NEAR(X(car), Tile().x + 0.8f - 9 * 0.05f, 1e-3f);
  ExpectNear(car.ModelPosition(), car.GetTransform().Position());
}

TEST_F(TrainJunctionStateTest, CommittingToABranchLocksTheJunctionAndDrivesOn) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  // 150 design pixels up the diagonal branch, still on the junction cell.
  drag.MoveTo(Tile() + Vector3{0.6f, 0, 1.2f});
  stage.Step();
  EXPECT_TRUE(StateOf(car).IsDetermineDirection());
  EXPECT_TRUE(car.IsState<TrainAdvanceState>());
  EXPECT_TRUE(Locked());
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  ASSERT_EQ(stage.rail->GetLocalLocation(car.GetTransform().Position()), kJunctionCell);
  // Locked, the drag goes on up the branch without steering the junction again.
  for (int i = 0; i < 6; ++i) {
    drag.MoveBy({0.1f, 0, 0.1f});
    stage.Step();
    EXPECT_TRUE(car.IsState<TrainAdvanceState>()) << i;
  }
  EXPECT_GT(car.GetTransform().Position().z, Tile().z + 0.5f);
}

TEST_F(TrainJunctionStateTest, TheOffsetNeverExceedsThree) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  drag.MoveTo(Tile() + Vector3{5.0f, 0, 0});
  stage.Step();
  EXPECT_FLOAT_EQ(StateOf(car).VirtualOffset, 3.0f);
  EXPECT_TRUE(car.IsState<TrainAdvanceState>());
  EXPECT_NEAR(X(car), Tile().x + 3.0f, 1e-4f);
}

TEST_F(TrainJunctionStateTest, AFingerAlongARightAngledBranchNeverCommits) {
  Build(true);
  Train& car = Car(Tile());
  // Both branches lie ahead only for a car coming in on the diagonal.
  FingerDrag drag = Enter(car, {1, 0, 1});
  ASSERT_EQ(StateOf(car).MovableLocations().size(), 2u);
  for (int i = 0; i < 8; ++i) {
    drag.MoveBy({0, 0, 0.4f});
    stage.Step();
    EXPECT_FALSE(StateOf(car).IsDetermineDirection()) << i;
  }
  EXPECT_TRUE(car.IsState<TrainJunctionState>());
  EXPECT_EQ(StateOf(car).MovableDirIndex(), 1);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{0, 1, 0}));
  // It leaves when the finger lifts.
  drag.Release(0.3f);
  stage.Step();
  EXPECT_TRUE(car.IsState<TrainCoastingState>());
  EXPECT_FALSE(Locked());
}

TEST_F(TrainJunctionStateTest, ReleasingTheFingerLetsTheCarCoastFromTheShownPoint) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  drag.MoveTo(Tile() + Vector3{0.7f, 0, 0});
  stage.Step();
  drag.Release();
  stage.Step();
  EXPECT_TRUE(car.IsState<TrainCoastingState>());
  EXPECT_NEAR(X(car), Tile().x + 0.7f, 1e-4f);
  ExpectNear(car.ModelPosition(), car.GetTransform().Position());
}

TEST_F(TrainJunctionStateTest, ATouchTheSystemTakesEndsTheSteeringWithoutAFlick) {
  Build();
  Train& car = Car(Tile());
  FingerDrag drag = Enter(car);
  drag.MoveTo(Tile() + Vector3{0.7f, 0, 0});
  stage.Step();
  stage.Touches().Cancel(0);
  stage.Step(3);
  // Out of the junction state at the shown point, and it rolls nowhere.
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  EXPECT_NEAR(X(car), Tile().x + 0.7f, 1e-4f);
  stage.Step(30);
  EXPECT_NEAR(X(car), Tile().x + 0.7f, 1e-4f);
}

TEST_F(TrainJunctionStateTest, TheShownModelStopsBeforeACarAndTheDragGoesOnAtItsFarEnd) {
  Build();
  Train& car = Car(Tile());
  Train& other = Car(Rail(6, 1), false);
  FingerDrag drag = Enter(car);
  drag.MoveTo(Tile() + Vector3{1.2f, 0, 0});
  for (int i = 0; i < 16; ++i) {
    stage.Step();
    drag.MoveBy({});
  }
  ASSERT_TRUE(car.IsState<TrainJunctionState>());
  // The point lies at 5.7, past the other car's box (from 6.05); the model stops a radius
  // short of it. (The virtual point itself is not limited.)
  EXPECT_NEAR(StateOf(car).VirtualTargetLocation.x, Tile().x + 1.2f, 1e-4f);
  EXPECT_NEAR(car.ModelPosition().x, 6.05f - 0.5f, 1e-3f);

  drag.MoveTo(Tile() + Vector3{1.3f, 0, 0});
  stage.Step();
  ASSERT_EQ(car.FrontTrain(), &other);
  EXPECT_EQ(car.ChangeDragTrain(), &other);
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  EXPECT_TRUE(other.IsState<TrainAdvanceState>());
  EXPECT_NEAR(X(car), 6.05f - 0.5f, 1e-3f);
  stage.Step();
  EXPECT_EQ(car.ChangeDragTrain(), nullptr);  // for one frame only
}

TEST_F(TrainJunctionStateTest, ADragIntoAnOpenJunctionIsHandedToTheJunctionState) {
  Build();
  Train& car = Car(Rail(2, 1));
  stage.Step();
  FingerDrag drag(stage, car, 0, car.GetTransform().Position());
  stage.Step();
  bool handedOver = false;
  for (int i = 0; i < 30 && !car.IsState<TrainJunctionState>(); ++i) {
    drag.MoveBy({0.1f, 0, 0});
    stage.Step();
    handedOver = handedOver || car.ChangeDragTrain() == &car;
  }
  ASSERT_TRUE(car.IsState<TrainJunctionState>());
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(stage.rail->GetLocalLocation(car.GetTransform().Position()), kJunctionCell);
  EXPECT_EQ(car.GetStateMachine()->GetState<TrainAdvanceState>()->TopTrain(), &car);
}

TEST_F(TrainJunctionStateTest, TheJunctionIsEnteredOnlyByAChainWithAManipulator) {
  Build();
  Train& car = Car(Rail(3, 1), false);
  stage.Step();
  // Pushed from the stem without a manipulator it never moves, so an idle drag leaves it.
  car.DragMoveTo(0, Tile() + Vector3{1, 0, 0}, {0.1f, 0, 0});
  stage.Step();
  car.DragMoveTo(0, Tile() + Vector3{1, 0, 0}, {0.1f, 0, 0});
  stage.Step();
  EXPECT_FALSE(car.IsState<TrainJunctionState>());
  EXPECT_NEAR(X(car), Rail(3, 1).x, 1e-4f);
}

}  // namespace
}  // namespace game
