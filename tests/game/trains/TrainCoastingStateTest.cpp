/*
 * Sets cars rolling on a small rail stage, by a released finger or a direct BeginCoasting call,
 * and checks how the roll slows, ends, passes to a chain it runs into and follows a junction.
 * Rails are laid first, then cars are added, and a frame runs before a roll begins. The tests then
 * advance the stage frame by frame and read states, speeds and positions. Loops that wait for a
 * stop or a coupling have a frame limit, so a roll that never ends fails an assertion instead of
 * hanging.
 */
#include "game/trains/TrainCoastingState.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainClearState.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// The state object is looked up by type, whether or not it is the current one. The flick test
// relies on this: its last reading comes after the car has already gone to neutral.
float CoastingSpeed(const Train& car) {
  return car.GetStateMachine()->GetState<TrainCoastingState>()->Speed();
}

class TrainCoastingStateTest : public testing::Test {
 protected:
  // Must run before Car(), which sets cars on these rails. The junction tests lay their own pieces
  // instead.
  void Build() {
    stage.Line(0, 0, 9);
    stage.Build();
  }
  Train& Car(int x, bool manipulator = true, bool animator = false) {
    CarOptions options;
    options.manipulator = manipulator;
    options.animator = animator;
    return stage.AddCar(Rail(x, 0), options);
  }

  TrainStage stage;
};

TEST_F(TrainCoastingStateTest, AFlickedChainSlowsByOnePercentToItsMinimumThenStopsAtTheEnd) {
  Build();
  Train& b = Car(1, false);
  Train& a = Car(2);  // pulled end
  stage.Step();
  FingerDrag drag(stage, a, 0, a.GetTransform().Position());
  stage.Step();
  drag.MoveBy({});
  stage.Step();
  drag.MoveBy({0.2f, 0, 0});
  stage.Step();
  // A move of 0.2 in the last frame and a release at 0.2 give the starting speed of 0.2 checked
  // below.
  drag.Release(0.2f);
  stage.Step();
  ASSERT_TRUE(a.IsState<TrainCoastingState>());
  std::vector<float> speeds{CoastingSpeed(a)};
  for (int i = 0; i < 200 && a.IsState<TrainCoastingState>(); ++i) {
    stage.Step();
    speeds.push_back(CoastingSpeed(a));
    // The pulled follower may not close up on its leader: their spacing stays at one cell, less a
    // small tolerance.
    EXPECT_GE(X(a) - X(b), 1.0f - 1e-4f);
  }
  ASSERT_TRUE(a.IsState<TrainNeutralState>());
  EXPECT_NEAR(speeds[0], 0.2f, 1e-5f);
  int atMinimum = 0;
  for (size_t i = 1; i < speeds.size(); ++i) {
    // From 0.2 the 28th decay gives about 0.1509 and the 29th about 0.1494, so the floor of 0.15
    // takes over at the 29th.
    const float expected = std::max(speeds[i - 1] * 0.99f, 0.15f);
    EXPECT_NEAR(speeds[i], expected, 1e-6f) << i;
    // Exact equality is intended: the floor has to be the constant itself, not a value that drifts
    // close to it.
    atMinimum += speeds[i] == 0.15f ? 1 : 0;
  }
  EXPECT_GT(atMinimum, 5);
  // It rolled to the buffer stop at x = 9, pulling its follower along.
  ExpectNear(a.GetTransform().Position(), Rail(9, 0));
  EXPECT_NEAR(X(b), Rail(8, 0).x, 1e-3f);
}

TEST_F(TrainCoastingStateTest, BelowTheMinimumACarFollowsItsOwnDecayingStep) {
  Build();
  Train& a = Car(2);
  stage.Step();
  // 0.1 is already under the 0.15 floor, so this roll must fade out and not be lifted to the
  // minimum.
  ASSERT_TRUE(a.BeginCoasting({0.1f, 0, 0}));
  stage.Step();  // switched in this frame's late step; the velocity has decayed once
  // After that one decay the step is 0.086, so the first pass of the loop expects 0.086 * 0.86,
  // about 0.074.
  float previous = 0.1f * 0.86f;
  for (int i = 0; i < 8; ++i) {
    stage.Step();
    // The last step, decayed by 0.86 before this frame's roll.
    EXPECT_NEAR(CoastingSpeed(a), previous * 0.86f, 1e-5f) << i;
    // Taking the measured speed as the next base keeps rounding errors from adding up over the
    // passes.
    previous = CoastingSpeed(a);
  }
  for (int i = 0; i < 80 && !a.IsState<TrainNeutralState>(); ++i) stage.Step();
  EXPECT_TRUE(a.IsState<TrainNeutralState>());
}

TEST_F(TrainCoastingStateTest, JoiningARestingChainRollsItOnFromItsFarEndAtSixtyPercent) {
  Build();
  Train& a = Car(1);
  Train& b = Car(5, false);
  Train& c = Car(6, false);
  stage.Step();
  ASSERT_TRUE(a.BeginCoasting({0.5f, 0, 0}));
  for (int i = 0; i < 40 && a.IsSingle(); ++i) stage.Step();
  ASSERT_EQ(a.FrontTrain(), &b);
  const float atHit = CoastingSpeed(a);  // the speed of the frame it ran into B
  // Above 0.3, sixty percent is more than 0.18, so the 0.15 floor cannot hide the factor checked
  // below.
  EXPECT_GT(atHit, 0.3f);
  EXPECT_TRUE(a.IsState<TrainNeutralState>());
  ASSERT_TRUE(c.IsState<TrainCoastingState>());
  EXPECT_NEAR(CoastingSpeed(c), atHit * 0.6f, 1e-5f);
  // The joined chain rolls on outward through C.
  EXPECT_GT(c.Movement().MovementDirection.x, 0.0f);
  const float before = X(c);
  stage.Step(3);
  EXPECT_GT(X(c), before);
  EXPECT_GT(X(a), Rail(1, 0).x);
}

TEST_F(TrainCoastingStateTest, ASlowJoinedChainKeepsTheMinimumSpeed) {
  Build();
  Train& a = Car(1);
  Car(4, false);
  Train& c = Car(5, false);
  stage.Step();
  // Sixty percent of a speed no higher than 0.2 is at most 0.12, under the floor, so the joined
  // chain has to start at 0.15.
  ASSERT_TRUE(a.BeginCoasting({0.2f, 0, 0}));
  for (int i = 0; i < 40 && a.IsSingle(); ++i) stage.Step();
  ASSERT_FALSE(a.IsSingle());
  ASSERT_TRUE(c.IsState<TrainCoastingState>());
  EXPECT_NEAR(CoastingSpeed(c), 0.15f, 1e-6f);
}

TEST_F(TrainCoastingStateTest, RunningIntoARollingCarCouplesWithoutPassingTheSpeedOn) {
  Build();
  Train& a = Car(1);
  Train& b = Car(4);
  stage.Step();
  ASSERT_TRUE(a.BeginCoasting({0.5f, 0, 0}));
  // B already rolls at the floor speed and so stays at 0.15. Any share of A's faster roll passed
  // on to it would show in the final check.
  ASSERT_TRUE(b.BeginCoasting({0.15f, 0, 0}));
  for (int i = 0; i < 40 && a.IsSingle(); ++i) stage.Step();
  ASSERT_EQ(a.FrontTrain(), &b);
  EXPECT_TRUE(a.IsState<TrainNeutralState>());
  // B goes on at its own speed, pulling A.
  ASSERT_TRUE(b.IsState<TrainCoastingState>());
  EXPECT_NEAR(CoastingSpeed(b), 0.15f, 1e-6f);
}

TEST_F(TrainCoastingStateTest, ACarThatIsNoLongerAnEndStopsItsChain) {
  Build();
  Train& a = Car(2);
  Train& b = Car(3);
  Train& c = Car(4);
  stage.Step();
  // The three cars stand on neighbouring cells and form one chain, with B between A and C. Both B
  // and C are set rolling, so the stop has to reach C through B.
  ASSERT_TRUE(b.BeginCoasting({0.3f, 0, 0}));
  ASSERT_TRUE(c.BeginCoasting({0.3f, 0, 0}));
  stage.Step();
  ASSERT_TRUE(b.IsState<TrainCoastingState>());
  stage.Step();  // B is in the middle: it stops the chain, rolling C included
  stage.Step();
  EXPECT_TRUE(b.IsState<TrainNeutralState>());
  EXPECT_TRUE(c.IsState<TrainNeutralState>());
  EXPECT_NEAR(X(a), Rail(2, 0).x, 1e-4f);
}

// The junction on row 1 at x = 4: stem left, branches right and up right.
TEST_F(TrainCoastingStateTest, ARollingCarTakesTheBranchAlongTheJunctionTile) {
  stage.Line(1, 0, 3);
  stage.Place({3, 1, 0}, rail_test::Straight());
  stage.Place({4, 1, 0}, rail_test::JunctionLeft());
  for (int x = 5; x < 9; ++x) stage.Place({x, 1, 0}, rail_test::Straight());
  stage.Place({9, 1, 0}, rail_test::End(), 180);
  stage.Place({5, 2, 0}, rail_test::Diagonal());
  stage.Place({6, 3, 0}, rail_test::Diagonal());
  stage.Build();
  // The junction starts on the diagonal, so the roll itself has to switch it. Directions given
  // here are in world space, with z up the map; the movableDir read back below is in cells, with y
  // up the map.
  stage.rail->SetJunctionMovableDir(Rail(4, 1), {1, 0, 1});
  Train& car = stage.AddCar(Rail(2, 1));
  stage.Step();
  ASSERT_TRUE(car.BeginCoasting({0.3f, 0, 0}));
  for (int i = 0; i < 20; ++i) stage.Step();
  EXPECT_EQ(stage.rail->FindJunctionParam({4, 1, 0})->movableDir, (Vector3Int{1, 0, 0}));
  EXPECT_NEAR(car.GetTransform().Position().z, Rail(0, 1).z, 1e-4f);
  EXPECT_GT(X(car), Rail(5, 1).x);
}

TEST(TrainCoastingTurnedJunctionTest, ATurnedJunctionSendsTheCarAlongItsOwnAxis) {
  // The piece turned by 90 degrees: stem down, branches up and up-left.
  TrainStage stage;
  stage.Place({4, 0, 0}, rail_test::End(), 90);
  stage.Place({4, 1, 0}, rail_test::JunctionLeft(), 90);
  stage.Place({4, 2, 0}, rail_test::Straight(), 90);
  stage.Place({4, 3, 0}, rail_test::End(), 270);
  stage.Place({3, 2, 0}, rail_test::Diagonal(), 90);
  stage.Build();
  // Set to the up-left branch first, so that going straight up proves the car switched the piece.
  // A rule tied to the unturned tile's axis would not give {0, 1, 0} here.
  stage.rail->SetJunctionMovableDir(Rail(4, 1), {-1, 0, 1});
  Train& car = stage.AddCar(Rail(4, 0));
  stage.Step();
  ASSERT_TRUE(car.BeginCoasting({0, 0, 0.3f}));
  for (int i = 0; i < 20; ++i) stage.Step();
  EXPECT_EQ(stage.rail->FindJunctionParam({4, 1, 0})->movableDir, (Vector3Int{0, 1, 0}));
  // The roll ends on the end piece of row 3, three cells up from the start.
  ExpectNear(car.GetTransform().Position(), Rail(4, 3));
}

TEST_F(TrainCoastingStateTest, AClearedCarStaysAndShowsStateFour) {
  Build();
  Train& a = Car(2, true, true);
  Train& b = Car(3, false, true);
  stage.Step();
  ASSERT_TRUE(a.BeginCoasting({-0.3f, 0, 0}));
  stage.Step(2);
  a.BeginClear();
  b.BeginClear();
  // IsClear answers at once, while the clear state itself is checked after the next step.
  EXPECT_TRUE(a.IsClear());
  stage.Step();
  EXPECT_TRUE(a.IsState<TrainClearState>());
  // Measured after the switch to the clear state, so the five further frames must add no movement
  // left over from the roll.
  const Vector3 where = a.GetTransform().Position();
  stage.Step(5);
  ExpectNear(a.GetTransform().Position(), where);
  EXPECT_EQ(a.Animation()->GetInteger("State"), 4);
  EXPECT_EQ(b.Animation()->GetInteger("State"), 4);
  EXPECT_EQ(a.GetStateId(), 4);
}

TEST_F(TrainCoastingStateTest, AtRestTheAnimatorsShowZeroOnlyWhenTheWholeChainRests) {
  Build();
  Train& a = Car(2, true, true);
  Train& b = Car(3, false, true);
  stage.Step();
  // The target is the car's own position and the velocity is zero: A enters the advance state
  // without having to go anywhere.
  a.DragMoveTo(3, a.GetTransform().Position(), {});
  stage.Step();
  ASSERT_TRUE(a.IsState<TrainAdvanceState>());
  // B is not dragged itself, yet its animator shows the moving value because its chain is moving.
  EXPECT_EQ(b.Animation()->GetInteger("State"), 1);
  // B is at rest, A is not: B's rest leaves the animators alone.
  b.GetStateMachine()->GetState<TrainNeutralState>()->UpdateAnimationState();
  EXPECT_EQ(a.Animation()->GetInteger("State"), 1);
  EXPECT_EQ(b.Animation()->GetInteger("State"), 1);
  a.StopMove(true);
  stage.Step();
  EXPECT_EQ(a.Animation()->GetInteger("State"), 0);
  EXPECT_EQ(b.Animation()->GetInteger("State"), 0);
}

}  // namespace
}  // namespace game
