#include "game/rail/movement/CharacterMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/foundation/LayerName.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

constexpr Vector3 kRight{1, 0, 0};

// A straight line on row 0 from x = 0 to x = 9.
class CharacterMovementTest : public testing::Test {
 protected:
  void Build() {
    stage.Line(0, 0, 9);
    stage.Build();
  }
  Train& Car(int x, bool manipulator = true, Vector3 collider = {0.9f, 1.0f, 0.9f}) {
    CarOptions options;
    options.manipulator = manipulator;
    options.colliderSize = collider;
    return stage.AddCar(Rail(x, 0), options);
  }

  TrainStage stage;
};

TEST_F(CharacterMovementTest, ACarIsSnappedOntoItsRailCentreWithItsModel) {
  Build();
  Train& car = stage.AddCar({2.8f, 0.0f, 0.7f});
  ExpectNear(car.GetTransform().Position(), Rail(2, 0));
  ExpectNear(car.ModelPosition(), Rail(2, 0));
  ExpectNear(car.GetTransform().GetChild(0).Position(), Rail(2, 0));
  ASSERT_NE(car.Movement().BoneRoot(), nullptr);
  EXPECT_EQ(car.Movement().BoneRoot()->GetGameObject().Name(), "Body");
  EXPECT_FLOAT_EQ(car.Radius(), 0.5f);
}

TEST_F(CharacterMovementTest, ACarSetUpOnAJunctionIsRecordedThereOneFrameLater) {
  stage.Place({2, 0, 0}, rail_test::Straight());
  stage.Place({3, 0, 0}, rail_test::JunctionLeft());
  stage.Place({4, 0, 0}, rail_test::Straight());
  stage.Place({4, 1, 0}, rail_test::Diagonal());
  stage.Build();
  Train& car = stage.AddCar(Rail(3, 0));
  const JunctionParam* junction = stage.rail->FindJunctionParam({3, 0, 0});
  ASSERT_NE(junction, nullptr);
  EXPECT_FALSE(junction->onTrain);
  stage.Step();
  EXPECT_EQ(junction->onTrain.Get(), &car.GetTransform());
}

TEST_F(CharacterMovementTest, AMoveTooShortToCountDoesNothing) {
  Build();
  Train& car = Car(2);
  car.Movement().MovementVelocity = {0.3f, 0, 0};
  EXPECT_EQ(car.Movement().MoveOnRail(kRight, 0.00005f, true, true), nullptr);
  EXPECT_EQ(car.Movement().MovementVelocity, Vector3::Zero());
  ExpectNear(car.GetTransform().Position(), Rail(2, 0));
  EXPECT_TRUE(stage.rail->WindForces().empty());
}

TEST_F(CharacterMovementTest, AMoveLeavesItsStepAsVelocityAndWind) {
  Build();
  Train& car = Car(2);
  EXPECT_EQ(car.Movement().MoveOnRail(kRight, 0.3f, true, true), nullptr);
  ExpectNear(car.GetTransform().Position(), Rail(2, 0) + Vector3{0.3f, 0, 0});
  ExpectNear(car.ModelPosition(), Rail(2, 0) + Vector3{0.3f, 0, 0});
  ExpectNear(car.Movement().MovementVelocity, {0.3f, 0, 0});
  ExpectNear(car.Movement().MovementDirection, kRight);
  ExpectNear(stage.rail->GetWind({2, 0, 0}), {0.3f, 0, 0});
}

TEST_F(CharacterMovementTest, TheVelocityDecaysEveryFrame) {
  Build();
  Train& car = Car(2);
  car.Movement().MoveOnRail(kRight, 0.3f, true, true);
  stage.Step();
  EXPECT_NEAR(car.Movement().MovementVelocity.x, 0.3f * 0.86f, 1e-6f);
  stage.Step();
  EXPECT_NEAR(car.Movement().MovementVelocity.x, 0.3f * 0.86f * 0.86f, 1e-6f);
  EXPECT_NEAR(car.Movement().Speed(), 0.3f * 0.86f * 0.86f, 1e-6f);
}

TEST_F(CharacterMovementTest, ACarStopsOneRadiusBeforeACarOnItsRailAndReturnsIt) {
  Build();
  Train& car = Car(2);
  Train& other = Car(4);
  EXPECT_EQ(car.Movement().MoveOnRail(kRight, 1.0f, true, true), nullptr);
  ExpectNear(car.GetTransform().Position(), Rail(3, 0));
  EXPECT_EQ(car.Movement().MoveOnRail(kRight, 1.0f, true, true), &other);
  // The other car's box begins at 4.05; the car's centre stays one radius short of it.
  EXPECT_NEAR(car.GetTransform().Position().x, 4.05f - 0.5f, 1e-4f);
  EXPECT_EQ(car.Movement().MovementVelocity, Vector3::Zero());
  EXPECT_EQ(car.GetGameObject().Layer(), LayerName::Train);
}

TEST_F(CharacterMovementTest, ACarNotReachableAlongTheRailsStopsTheCarButIsNotReturned) {
  // Row 0 ends at x = 4; a separate line runs up column 5, right past its end.
  stage.Line(0, 0, 4);
  for (int y = 0; y < 3; ++y) stage.Place({5, y, 0}, rail_test::Straight(), 90);
  stage.Build();
  Train& car = Car(3);
  Car(5, true, {1.4f, 1.0f, 1.4f});  // a long car whose box reaches to x = 4.8
  EXPECT_EQ(car.Movement().MoveOnRail(kRight, 1.0f, true, true), nullptr);
  EXPECT_NEAR(car.GetTransform().Position().x, 4.8f - 0.5f, 1e-4f);
}

// Road cars and walls stop a car; decorations do not; neither is a coupling partner.
TEST(CharacterMovementObstacleTest, RoadCarsAndWallsStopTheCarButAreNeverReturned) {
  struct Case {
    int layer;
    bool stops;
  };
  for (const Case& c :
       {Case{LayerName::Car, true}, Case{LayerName::Wall, true}, Case{LayerName::Set, false}}) {
    TrainStage stage;
    stage.Line(0, 0, 9);
    stage.Build();
    Train& car = stage.AddCar(Rail(4, 0));
    stage.AddBlock(Rail(6, 0), c.layer);
    EXPECT_EQ(car.Movement().MoveOnRail(kRight, 1.0f, true, true), nullptr);
    EXPECT_EQ(car.Movement().MoveOnRail(kRight, 1.0f, true, true), nullptr);
    EXPECT_NEAR(car.GetTransform().Position().x, c.stops ? 6.05f - 0.5f : 6.5f, 1e-4f)
        << "layer " << c.layer;
  }
}

TEST_F(CharacterMovementTest, CrossingTheCoarseGridRattlesTheBodyAndOnlyTheLeaderSoundsIt) {
  Build();
  Train& car = Car(4);
  engine::Transform& bone = *car.Movement().BoneRoot();
  const float rest = bone.LocalPosition().y;
  car.Movement().MoveOnRail(kRight, 0.4f, true, true);  // 4.5 -> 4.9: no line crossed
  stage.Step();
  EXPECT_FLOAT_EQ(bone.LocalPosition().y, rest);
  car.Movement().MoveOnRail(kRight, 0.4f, true, true);  // crosses x = 5
  stage.Step();
  EXPECT_GT(bone.LocalPosition().y, rest + 0.02f);
  EXPECT_LE(bone.LocalPosition().y, rest + 0.05f + 1e-6f);
  stage.Step(4);
  EXPECT_NEAR(bone.LocalPosition().y, rest, 1e-6f);
  EXPECT_EQ(stage.Sounds("SoundRattle").size(), 1u);
  EXPECT_FLOAT_EQ(stage.Sounds("SoundRattle")[0].volume, 0.2f);

  // A pulled follower rattles without a sound.
  car.Movement().MoveOnRail(-kRight, 0.6f, true, false);  // back across x = 5
  stage.Step();
  EXPECT_GT(bone.LocalPosition().y, rest + 0.02f);
  EXPECT_EQ(stage.Sounds("SoundRattle").size(), 1u);
}

TEST_F(CharacterMovementTest, FollowersArePulledNeverPushed) {
  Build();
  Train& leader = Car(3);
  Train& follower = Car(4);
  ASSERT_EQ(leader.BackTrain(), &follower);
  // Away from the follower by 0.3: the follower closes up to the sum of the radii.
  leader.Movement().MoveOnRail(-kRight, 0.3f, true, false);
  TrainEnumerator chain = leader.GetEnumerator();  // leader, follower
  ASSERT_TRUE(chain.MoveNext());
  ASSERT_TRUE(chain.MoveNext());
  EXPECT_FALSE(leader.Movement().MoveNextTrain(chain, leader, false));
  EXPECT_NEAR(follower.GetTransform().Position().x, Rail(4, 0).x - 0.3f, 1e-4f);

  // Toward the follower: closer than the radii, and the follower stays put.
  leader.Movement().MoveOnRail(kRight, 0.2f, true, false);
  chain = leader.GetEnumerator();
  chain.MoveNext();
  chain.MoveNext();
  leader.Movement().MoveNextTrain(chain, leader, false);
  EXPECT_NEAR(follower.GetTransform().Position().x, Rail(4, 0).x - 0.3f, 1e-4f);
  EXPECT_EQ(follower.Movement().MovementVelocity, Vector3::Zero());
}

TEST_F(CharacterMovementTest, ASingleCarIsPulledAtNineTenthsOfThePullAlongTheRail) {
  Build();
  Train& car = Car(3);
  car.Movement().TouchLocation = {6.5f, 0.0f, 1.4f};
  float speed = 0.0f;
  std::vector<Train*> chain = car.Movement().GetTrainChain({}, speed, false).Rest();
  EXPECT_EQ(chain, (std::vector<Train*>{&car}));
  // The pull vector is (3, 0, 1); along the rail that is 3.
  EXPECT_NEAR(speed, 3.0f * 0.9f, 1e-4f);
  // The offset moves the point pulled at.
  car.Movement().GetTrainChain({-1.0f, 0.0f, 0.0f}, speed, false);
  EXPECT_NEAR(speed, 2.0f * 0.9f, 1e-4f);
}

TEST_F(CharacterMovementTest, AnEndCarPulledAwayLeadsAtSixTenthsAndPulledInwardFollowsTheFinger) {
  Build();
  Train& a = Car(2);
  Train& b = Car(3);
  Train& c = Car(4);
  CharacterMovement& drag = a.Movement();
  drag.TouchLocation = {0.5f, 0.0f, 0.4f};
  float speed = 0.0f;
  EXPECT_EQ(drag.GetTrainChain({}, speed, false).Rest(), (std::vector<Train*>{&a, &b, &c}));
  EXPECT_NEAR(speed, 2.0f * 0.6f, 1e-4f);

  // Into the chain: the finger's own movement decides, and the other end leads.
  drag.ResetTopTrain(nullptr);
  drag.TouchLocation = {2.9f, 0.0f, 0.4f};
  drag.TouchDeltaMove = {0.3f, 0.0f, 0.0f};
  EXPECT_EQ(drag.GetTrainChain({}, speed, false).Rest(), (std::vector<Train*>{&c, &b, &a}));
  EXPECT_NEAR(speed, 0.3f, 1e-5f);

  // No pull and no movement: no speed.
  drag.TouchDeltaMove = {};
  drag.GetTrainChain({}, speed, false);
  EXPECT_EQ(speed, 0.0f);
}

TEST_F(CharacterMovementTest, OnlyAFingerTurningByAtLeast135DegreesTurnsTheChainRound) {
  Build();
  Train& a = Car(2);
  Train& b = Car(3);
  Train& c = Car(4);
  CharacterMovement& drag = b.Movement();
  drag.ResetTopTrain(nullptr);
  drag.TouchLocation = Rail(3, 0);
  auto leaderFor = [&](float degrees, float& speed) {
    const float r = degrees * 3.14159265f / 180.0f;
    drag.TouchDeltaMove = Vector3{std::cos(r), 0.0f, std::sin(r)} * 0.2f;
    TrainEnumerator chain = drag.GetTrainChain({}, speed, true);
    return chain.MoveNext() ? chain.Current() : nullptr;
  };
  float speed = 0.0f;
  EXPECT_EQ(leaderFor(0.0f, speed), &c);  // toward the back: C leads
  EXPECT_NEAR(speed, 0.2f, 1e-5f);
  EXPECT_EQ(leaderFor(120.0f, speed), &c);  // kept
  EXPECT_EQ(speed, 0.0f);                   // and the finger no longer pulls that way
  EXPECT_EQ(leaderFor(150.0f, speed), &a);  // reversed
  EXPECT_NEAR(speed, 0.2f * std::cos(30.0f * 3.14159265f / 180.0f), 1e-4f);
  EXPECT_EQ(leaderFor(0.0f, speed), &c);  // 180 degrees from the last choice: round again

  // Without the rule a turn of 120 degrees is enough.
  drag.TouchDeltaMove = Vector3{-0.5f, 0.0f, 0.866f} * 0.2f;
  TrainEnumerator free = drag.GetTrainChain({}, speed, false);
  free.MoveNext();
  EXPECT_EQ(free.Current(), &a);
}

TEST_F(CharacterMovementTest, TheLeaderOfTheLastDragKeepsTheLeadWhileItIsTheNearerEnd) {
  Build();
  Train& a = Car(2);
  Car(3);
  Train& c = Car(4);
  CharacterMovement& drag = a.Movement();
  drag.ResetTopTrain(&a);
  // The finger is nearest to C on screen, but A is the end nearer to the point pulled at.
  drag.TouchLocation = Rail(4, 0) + Vector3{0.6f, 0.0f, 0.0f};
  float speed = 0.0f;
  TrainEnumerator chain = drag.GetTrainChain({-4.5f, 0.0f, 0.0f}, speed, false);
  ASSERT_TRUE(chain.MoveNext());
  EXPECT_EQ(chain.Current(), &a);
  EXPECT_NEAR(speed, 1.9f * 0.6f, 1e-4f);
  // Once the point is nearer to A's neighbour than to A, the nearest car leads.
  chain = drag.GetTrainChain({}, speed, false);
  ASSERT_TRUE(chain.MoveNext());
  EXPECT_EQ(chain.Current(), &c);
  EXPECT_NEAR(speed, 0.6f * 0.6f, 1e-4f);
}

TEST_F(CharacterMovementTest, TwoFingersSplitTheChainInFrontOfTheSecondDraggedCar) {
  Build();
  Train& a = Car(1);
  Train& b = Car(2);
  Train& c = Car(3);
  Train& d = Car(4);
  stage.Step();
  a.DragMoveTo(0, a.GetTransform().Position(), {});
  d.DragMoveTo(1, d.GetTransform().Position(), {});
  stage.Step();
  ASSERT_TRUE(a.IsState<TrainAdvanceState>());
  ASSERT_TRUE(d.IsState<TrainAdvanceState>());
  TrainEnumerator chain = a.GetEnumerator();
  chain.MoveNext();
  chain.MoveNext();
  EXPECT_TRUE(a.Movement().MoveNextTrain(chain, a, true));
  EXPECT_EQ(c.BackTrain(), nullptr);
  EXPECT_TRUE(d.IsSingle());
  EXPECT_EQ(b.BackTrain(), &c);
}

TEST_F(CharacterMovementTest, AWeldedSecondCarSplitsTheChainOneCarEarlier) {
  Build();
  auto roots = stage.Instantiate(R"({"objects": [
    {"prefab": "Red_Head", "name": "A", "transform": {"position": [1.5, 0, 0.4]}},
    {"prefab": "Red_Car", "name": "B", "transform": {"position": [2.5, 0, 0.4]}},
    {"prefab": "Red_Car", "name": "C", "transform": {"position": [3.5, 0, 0.4]}},
    {"prefab": "Red_Car", "name": "D", "transform": {"position": [4.5, 0, 0.4]},
     "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "C"}}}]}]})");
  ASSERT_EQ(roots.size(), 4u);
  Train& a = *roots[0]->GetComponent<Train>();
  Train& b = *roots[1]->GetComponent<Train>();
  Train& c = *roots[2]->GetComponent<Train>();
  Train& d = *roots[3]->GetComponent<Train>();
  stage.Step();
  a.DragMoveTo(0, a.GetTransform().Position(), {});
  d.DragMoveTo(1, d.GetTransform().Position(), {});
  stage.Step();
  TrainEnumerator chain = a.GetEnumerator();
  chain.MoveNext();
  chain.MoveNext();
  EXPECT_TRUE(a.Movement().MoveNextTrain(chain, a, true));
  EXPECT_EQ(b.BackTrain(), nullptr);
  EXPECT_EQ(c.FrontTrain(), nullptr);
  EXPECT_EQ(c.BackTrain(), &d);
}

TEST_F(CharacterMovementTest, TheThreeStepWalkStopsWhereTheRailsFork) {
  stage.Line(1, 0, 3);
  stage.Place({3, 1, 0}, rail_test::Straight());
  stage.Place({4, 1, 0}, rail_test::JunctionLeft());
  for (int x = 5; x < 9; ++x) stage.Place({x, 1, 0}, rail_test::Straight());
  stage.Place({5, 2, 0}, rail_test::Diagonal());
  stage.Build();
  Train& car = stage.AddCar(Rail(2, 1));
  CharacterMovement& m = car.Movement();
  ExpectNear(m.GetLocationOnRail3(Rail(2, 1), kRight, 3.0f, true, true), Rail(4, 1));
  ExpectNear(m.GetLocationOnRail3(Rail(2, 1), kRight, 3.0f, true, false), Rail(5, 1));
  ExpectNear(m.GetLocationOnRail3(Rail(2, 1), kRight, 1.5f, true, false),
             Rail(3, 1) + Vector3{0.5f, 0, 0});
  // At the fork the occupancy is recorded as the car moves onto it.
  m.MoveOnRail(kRight, 1.0f, true, true);
  m.MoveOnRail(kRight, 1.0f, true, true);
  EXPECT_EQ(stage.rail->FindJunctionParam({4, 1, 0})->onTrain.Get(), &car.GetTransform());
}

// A straight on row 0 from x = 0 to 4 runs into the piece at (5, 0); the rails beyond it
// connect back.
struct LeadCase {
  const char* name;
  std::shared_ptr<RailTile> piece;
  int rotation;
  Vector3Int beyond;  // the cell the piece leads on to, with a piece that connects back
  std::shared_ptr<RailTile> beyondPiece;
  int beyondRotation;
  Vector3 expected;       // the lead direction of a car on the piece with a car behind it
  Vector3 expectedShort;  // that of a car 0.7 short of the piece: towards one unit on
};

TEST(CharacterMovementLeadTest, TheRailsLeadAnEndCarOnAwayFromItsNeighbour) {
  const float h = std::sqrt(0.5f);
  const std::vector<LeadCase> cases = {
      {"straight",
       rail_test::Straight(),
       0,
       {6, 0, 0},
       rail_test::Straight(),
       0,
       {1, 0, 0},
       {1, 0, 0}},
      {"45 degree bend",
       rail_test::CurveLeft(),
       0,
       {6, 1, 0},
       rail_test::Diagonal(),
       0,
       {h, 0, h},
       Vector3{0.7f + 0.3f * h, 0, 0.3f * h}.Normalized()},
      // The line between the cars is at right angles to the way on.
      {"square corner",
       rail_test::Corner(),
       0,
       {5, 1, 0},
       rail_test::Straight(),
       90,
       {0, 0, 1},
       Vector3{0.7f, 0, 0.3f}.Normalized()},
      {"buffer stop", rail_test::End(), 180, {6, 0, 0}, nullptr, 0, {0, 0, 0}, {1, 0, 0}},
  };
  for (const LeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrainStage stage;
    stage.Line(0, 0, 4);
    stage.Place({4, 0, 0}, rail_test::Straight());
    stage.Place({5, 0, 0}, c.piece, c.rotation);
    if (c.beyondPiece) stage.Place(c.beyond, c.beyondPiece, c.beyondRotation);
    stage.Build();
    CharacterMovement& m = stage.AddCar(Rail(2, 0)).Movement();
    ExpectNear(m.GetLeadDirection(Rail(5, 0), Rail(4, 0)), c.expected);
    // Still on the straight, short of the piece, the way on already leans into it.
    ExpectNear(
        m.GetLeadDirection(Rail(4, 0) + Vector3{0.3f, 0, 0}, Rail(3, 0) + Vector3{0.3f, 0, 0}),
        c.expectedShort);
    // Back along the straight, towards the far end.
    ExpectNear(m.GetLeadDirection(Rail(3, 0), Rail(4, 0)), {-1, 0, 0});
  }
}

TEST(CharacterMovementLeadTest, AnEndCarOnASquareCornerIsPulledAlongItsRail) {
  TrainStage stage;
  stage.Line(0, 0, 4);
  stage.Place({4, 0, 0}, rail_test::Straight());
  stage.Place({5, 0, 0}, rail_test::Corner());
  for (int y = 1; y < 4; ++y) stage.Place({5, y, 0}, rail_test::Straight(), 90);
  stage.Build();
  Train& behind = stage.AddCar(Rail(4, 0));
  Train& end = stage.AddCar(Rail(5, 0));
  stage.Step();
  ASSERT_EQ(end.FrontTrain(), &behind);
  CharacterMovement& drag = end.Movement();
  drag.TouchLocation = Rail(5, 0) + Vector3{0.3f, 0, 1.0f};
  float speed = 0.0f;
  EXPECT_EQ(drag.GetTrainChain({}, speed, false).Rest(), (std::vector<Train*>{&end, &behind}));
  // The pull (0.3, 0, 1) along the rail up the corner is 1, not its 0.3 along the chain.
  EXPECT_NEAR(speed, 1.0f * 0.6f, 1e-4f);
  // Straight up, at right angles to the chain, still pulls.
  drag.TouchLocation = Rail(5, 0) + Vector3{0, 0, 0.5f};
  drag.GetTrainChain({}, speed, false);
  EXPECT_NEAR(speed, 0.5f * 0.6f, 1e-4f);
  // Just short of the corner's centre the rail already leads up: the same finger pulls
  // nearly as hard, not by the 0.05 left to the centre.
  drag.MoveOnRail(-kRight, 0.05f, true, false);
  const Vector3 lead = Vector3{0.05f, 0, 0.95f}.Normalized();
  drag.GetTrainChain({}, speed, false);
  EXPECT_NEAR(speed, engine::Dot(Vector3{0.05f, 0, 0.5f}, lead) * 0.6f, 1e-4f);
}

}  // namespace
}  // namespace game
