/*
 * Simulates touches on cars frame by frame and checks where the cars end up, how they are coupled,
 * which state they are in and which sounds were played. A test places its cars, steps the stage so
 * that neighbours couple, begins a drag on one car, then alternates finger movements with single
 * frames. The expected distances are exact fractions of the finger's movement, so an extra frame
 * or a finger offset at the start would change the results. Later cases release the finger,
 * uncouple cars mid-drag, or replace the finger with a scripted drive.
 */
#include "game/trains/TrainAdvanceState.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "game/trains/Train.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// Cars on a straight line on row 0 from x = 0 to x = 9, dragged by real touches.
class TrainAdvanceStateTest : public testing::Test {
 protected:
  TrainAdvanceStateTest() {
    stage.Line(0, 0, 9);
    stage.Build();
  }

  // Cars are manipulators unless told otherwise, so a test about a chain that cannot pull has to
  // pass false for every car in it.
  Train& Car(int x, bool manipulator = true, bool animator = false) {
    CarOptions options;
    options.manipulator = manipulator;
    options.animator = animator;
    return stage.AddCar(Rail(x, 0), options);
  }

  // Grabs the car where it stands; after two frames the drag has begun with no offset.
  FingerDrag Grab(Train& car, int finger = 0) {
    // Cars on adjoining cells couple by their placement in this frame, so the chain already exists
    // when the finger goes down.
    stage.Step();
    FingerDrag drag(stage, car, finger, car.GetTransform().Position());
    stage.Step();
    // Moving to the same point begins the drag without any travel, so the first MoveBy of a test
    // counts in full.
    drag.MoveTo(drag.Point());
    stage.Step();
    // An ASSERT macro cannot be used in a function that returns a value, so a failed grab is
    // reported here but the test runs on.
    EXPECT_TRUE(car.IsState<TrainAdvanceState>());
    return drag;
  }

  TrainStage stage;
};

TEST_F(TrainAdvanceStateTest, AFarFingerPullsASingleCarByThePullSpeedLessOne) {
  Train& car = Car(2);
  FingerDrag drag = Grab(car);
  drag.MoveBy({1.5f, 0, 0});
  stage.Step();
  // Pull 1.5 * 0.9 = 1.35; less one.
  EXPECT_NEAR(X(car), Rail(2, 0).x + 0.35f, 1e-4f);
}

TEST_F(TrainAdvanceStateTest, ANearFingerMovesASingleCarBy064OfItsMovement) {
  Train& car = Car(2);
  FingerDrag drag = Grab(car);
  drag.MoveBy({0.6f, 0, 0});
  stage.Step();
  EXPECT_NEAR(X(car), Rail(2, 0).x + 0.64f * 0.6f, 1e-4f);
  // A finger that holds still moves nothing.
  const float x = X(car);
  // The car went 0.384 of the finger's 0.6 and is still 0.216 behind it. Staying put now shows
  // that a near finger acts by its movement in the frame, not by its distance.
  drag.MoveBy({});
  stage.Step();
  EXPECT_NEAR(X(car), x, 1e-4f);
}

TEST_F(TrainAdvanceStateTest, AChainPulledAtItsEndMovesAtSixTenthsOfThePull) {
  Train& a = Car(2);
  Train& b = Car(3, false);
  Train& c = Car(4, false);
  FingerDrag drag = Grab(c);
  drag.MoveBy({1.0f, 0, 0});
  stage.Step();
  EXPECT_NEAR(X(c), Rail(4, 0).x + 0.6f, 1e-4f);
  EXPECT_NEAR(X(b), Rail(3, 0).x + 0.6f, 1e-4f);
  EXPECT_NEAR(X(a), Rail(2, 0).x + 0.6f, 1e-4f);
  // Pulled away from its chain, the held car itself leads; pushed into the chain, as in the next
  // test, the car at the far end does.
  EXPECT_EQ(c.GetStateMachine()->GetState<TrainAdvanceState>()->TopTrain(), &c);
}

TEST_F(TrainAdvanceStateTest, PushingAnEndIntoItsChainPullsTheChainFromTheOtherEnd) {
  Train& a = Car(2);
  Train& b = Car(3, false);
  Train& c = Car(4, false);
  FingerDrag drag = Grab(a);
  for (int i = 0; i < 6; ++i) {
    drag.MoveBy({0.3f, 0, 0});
    stage.Step();
    EXPECT_EQ(a.GetStateMachine()->GetState<TrainAdvanceState>()->TopTrain(), &c);
    // Nobody is pushed into the car ahead.
    EXPECT_GE(X(b) - X(a), 1.0f - 1e-4f);
    EXPECT_GE(X(c) - X(b), 1.0f - 1e-4f);
  }
  // The far end led by 0.8 of the finger's movement each frame.
  EXPECT_NEAR(X(c), Rail(4, 0).x + 6 * 0.24f, 1e-3f);
  // Both ends went 0.24 a frame, 1.44 in all, so the spacing is kept, while the finger went 1.8
  // and is 0.36 ahead of the held car.
  EXPECT_NEAR(X(a), Rail(2, 0).x + 6 * 0.24f, 1e-3f);
}

TEST_F(TrainAdvanceStateTest, ADraggedCarStopsOneRadiusBeforeACarOnItsRailAndCouples) {
  Train& a = Car(2);
  Train& b = Car(5, false);
  int couplings = 0;
  a.OnConnect().Subscribe([&](bool moving) { couplings += moving ? 1 : 0; });
  FingerDrag drag = Grab(a);
  // Twelve steps of 0.3 give 3.6 of travel for a gap of three cells. The loop ends in the frame of
  // the coupling, so the position below is the one at contact, before the joined cars move on.
  for (int i = 0; i < 12 && couplings == 0; ++i) {
    drag.MoveBy({0.3f, 0, 0});
    stage.Step();
  }
  ASSERT_EQ(couplings, 1);
  EXPECT_EQ(a.FrontTrain(), &b);
  EXPECT_NEAR(X(a), 5.05f - 0.5f, 1e-4f);
  // The pulled end is now the far end of the joined cars.
  EXPECT_EQ(a.GetStateMachine()->GetState<TrainAdvanceState>()->TopTrain(), &b);
}

// Row 0 ends at x = 4; a separate line runs up column 5, right past its end.
TEST(TrainAdvanceStateLineTest, ACarOnAnotherLineIsNeverCoupled) {
  TrainStage local;
  local.Line(0, 0, 4);
  for (int y = 0; y < 3; ++y) local.Place({5, y, 0}, rail_test::Straight(), 90);
  local.Build();
  Train& a = local.AddCar(Rail(2, 0));
  CarOptions longCar;
  // The edge of this collider lies at 5.5 - 0.7 = 4.8, so the stop at 4.3 comes before the last
  // cell's centre at 4.5. The edge at 5.05 from the coupling test would put it at 4.55, beyond
  // that centre.
  longCar.colliderSize = {1.4f, 1.0f, 1.4f};
  Train& b = local.AddCar(Rail(5, 0), longCar);
  local.Step();
  FingerDrag drag(local, a, 0, a.GetTransform().Position());
  local.Step();
  for (int i = 0; i < 12; ++i) {
    drag.MoveBy({0.3f, 0, 0});
    local.Step();
  }
  EXPECT_TRUE(a.IsSingle());
  EXPECT_TRUE(b.IsSingle());
  EXPECT_NEAR(X(a), 4.8f - 0.5f, 1e-4f);
}

TEST_F(TrainAdvanceStateTest, AChainWithoutAManipulatorTremblesOnceAndStaysPut) {
  Train& a = Car(2, false, true);
  Train& b = Car(3, false);
  FingerDrag drag = Grab(a);
  EXPECT_TRUE(a.Animation()->GetCurrentAnimatorStateInfo(0).IsName("Tremble"));
  // The cells to the left are free, so only the missing manipulator holds the chain. The sound
  // count below also shows that five more frames of pulling do not repeat the refusal.
  for (int i = 0; i < 5; ++i) {
    drag.MoveBy({-0.4f, 0, 0});
    stage.Step();
  }
  EXPECT_NEAR(X(a), Rail(2, 0).x, 1e-4f);
  EXPECT_NEAR(X(b), Rail(3, 0).x, 1e-4f);
  ASSERT_EQ(stage.Sounds("SoundCantMove").size(), 1u);
  EXPECT_FLOAT_EQ(stage.Sounds("SoundCantMove")[0].volume, 0.65f);
}

TEST_F(TrainAdvanceStateTest, ForEightTenthsOfASecondAfterAnUncouplingTheCarMoves) {
  Train& a = Car(2, false);
  Train& b = Car(3, false);
  FingerDrag drag = Grab(a);
  ASSERT_TRUE(a.Disconnect(&b, false));
  const float start = X(a);
  std::vector<float> xs;
  for (int i = 0; i < 30; ++i) {
    drag.MoveBy({-0.1f, 0, 0});
    stage.Step();
    xs.push_back(X(a));
  }
  EXPECT_LT(xs[0], start);          // moved at once
  EXPECT_LT(xs[22], xs[21]);        // still moving in the 23rd frame (0.77 s)
  // At 30 frames a second, 0.8 s is 24 frames. Index 25 is the 26th frame, which leaves a small
  // margin after the grace ends.
  EXPECT_FLOAT_EQ(xs[29], xs[25]);  // still after 0.8 s
  // This one sound comes from the grab, made before the uncoupling; the end of the grace adds no
  // second one.
  EXPECT_EQ(stage.Sounds("SoundCantMove").size(), 1u);

  // A drag that begins within the grace does not tremble.
  drag.Release();
  stage.Step();
  Train& c = Car(6, false);
  Train& d = Car(7, false);
  FingerDrag again = Grab(c, 1);
  ASSERT_TRUE(c.Disconnect(&d, false));
  again.Release();
  stage.Step();
  // The release frame and the three frames of this grab take about 0.13 s, well inside the 0.8 s.
  Grab(c, 2);
  EXPECT_EQ(stage.Sounds("SoundCantMove").size(), 2u);  // a's drag and c's first
}

TEST_F(TrainAdvanceStateTest, ReleasingAFlickLetsTheCarCoast) {
  Train& car = Car(2);
  FingerDrag drag = Grab(car);
  drag.MoveBy({0.3f, 0, 0});
  stage.Step();
  drag.Release(0.4f);
  stage.Step();
  EXPECT_TRUE(car.IsState<TrainCoastingState>());
  EXPECT_NEAR(car.GetStateMachine()->GetState<TrainCoastingState>()->Speed(), 0.4f, 1e-5f);
  EXPECT_FALSE(car.Movement().IsAIMove);
}

TEST_F(TrainAdvanceStateTest, AChainWithoutAManipulatorDoesNotCoastAfterAFlick) {
  Train& car = Car(2, false);
  FingerDrag drag = Grab(car);
  drag.Release(0.4f);
  stage.Step();
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
  // A second frame makes sure that coasting does not start late.
  stage.Step();
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
}

TEST_F(TrainAdvanceStateTest, TwoFingersPullAChainApart) {
  Train& a = Car(2);
  Train& b = Car(3, false);
  Train& c = Car(4, false);
  Train& d = Car(5);
  int uncoupled = 0;
  c.OnDisconnect().Subscribe([&](Train* other) { uncoupled += other == &d ? 1 : 0; });
  stage.Step();
  // Both fingers go down in the same frame. Two calls to Grab would step the stage between them
  // and let the first drag run alone.
  FingerDrag left(stage, a, 0, a.GetTransform().Position());
  FingerDrag right(stage, d, 1, d.GetTransform().Position());
  stage.Step();
  left.MoveBy({});
  right.MoveBy({});
  stage.Step();
  for (int i = 0; i < 4; ++i) {
    left.MoveBy({-0.3f, 0, 0});
    right.MoveBy({0.3f, 0, 0});
    stage.Step();
  }
  EXPECT_EQ(uncoupled, 1);
  EXPECT_EQ(c.BackTrain(), nullptr);
  EXPECT_TRUE(d.IsSingle());
  EXPECT_EQ(b.FrontTrain(), &a);
  EXPECT_LT(X(a), Rail(2, 0).x);
  EXPECT_GT(X(d), Rail(5, 0).x);
  // Each part's models sit on their cars.
  ExpectNear(c.ModelPosition(), c.GetTransform().Position());
}

TEST_F(TrainAdvanceStateTest, AScriptedDriveEndsTheFirstFrameItIsNotRenewed) {
  Train& car = Car(2);
  stage.Step();
  for (int i = 0; i < 4; ++i) {
    // The call comes before each step, so every frame of the loop finds the drive renewed.
    car.AIMoveTo(Rail(8, 0), 0.2f);
    stage.Step();
    EXPECT_TRUE(car.IsState<TrainAdvanceState>()) << i;
  }
  EXPECT_GT(X(car), Rail(2, 0).x + 0.3f);
  stage.Step();  // not renewed: the drive is over
  // Either state is accepted, as the car may still roll on for a moment; two frames later it has
  // to be at rest.
  EXPECT_TRUE(car.IsState<TrainNeutralState>() || car.IsState<TrainCoastingState>());
  EXPECT_FALSE(car.Movement().IsAIMove);
  stage.Step(2);
  EXPECT_TRUE(car.IsState<TrainNeutralState>());
}

}  // namespace
}  // namespace game
