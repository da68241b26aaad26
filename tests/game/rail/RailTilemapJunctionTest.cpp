/*
 * Drives points and trains over a small rail map and checks which branch a junction selects, what
 * may turn it, and when its two arrows show. Tests lay tiles on a RailStage, build the
 * RailTilemap, act through its calls and read the outcome from the stored JunctionParam. Build
 * leaves markers and arrows for a later frame, while BuildWithMarkers returns with them present;
 * per-frame work, such as showing arrows or fading wind, appears after world.Step. The last part
 * covers wind forces kept by cell and the markers lit under trains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/rail/JunctionOccupant.h"
#include "game/rail/RailTilemap.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game {
namespace {

using namespace rail_test;

// A car that answers the arrow questions as told.
class FakeCar : public engine::Component, public JunctionOccupant {
 public:
  // With these defaults and no neighbor the car meets the conditions for showing the arrows, so
  // tests that need them visible just add a FakeCar.
  bool terminal = true;
  bool manipulator = true;
  bool steering = true;
  std::optional<Vector3> neighbor;

  bool IsTerminal() const override { return terminal; }
  bool HasManipulatorInChain() const override { return manipulator; }
  bool IsSteeringOrAdvancing() const override { return steering; }
  std::optional<Vector3> NeighborPosition() const override { return neighbor; }
};

// A stem from the left into the junction at (1, 0); its straight branch runs on to (3, 0),
// its diverging branch up the diagonal to (3, 2).
class JunctionTest : public testing::Test {
 protected:
  JunctionTest() {
    stage_.Place({0, 0, 0}, Straight());
    stage_.Place({1, 0, 0}, JunctionLeft());
    stage_.Place({2, 0, 0}, Straight());
    stage_.Place({3, 0, 0}, Straight());
    stage_.Place({2, 1, 0}, Diagonal());
    stage_.Place({3, 2, 0}, Diagonal());
  }

  // Inside the fixture this member hides the function rail_test::Rail, which is why its tests
  // write the namespace when they mean a world position.
  RailTilemap& Rail() { return *stage_.rail; }
  const JunctionParam& Junction() const { return *stage_.rail->FindJunctionParam(kJunction); }

  // Surplus steps do no harm, as a point at the end of its track rests there. Twelve steps cover
  // 3.0, just enough for two diagonals of together 2.83.
  Vector3 Drive(Vector3 from, Vector3 direction, int steps, bool check = true) {
    for (int i = 0; i < steps; ++i)
      from = stage_.rail->GetLocationOnRail(from, direction, 0.25f, check);
    return from;
  }

  // The object has no JunctionOccupant, so by itself it is a train but no car; tests add a FakeCar
  // to it when the arrows matter.
  engine::Transform& TrainAt(Vector3 position) {
    auto& car = stage_.world.CreateGameObject("Car");
    car.GetTransform().SetPosition(position);
    return car.GetTransform();
  }

  // Not the opposite of ArrowsHidden: with one arrow active and the other not, both return false,
  // so checking both also catches a half shown pair.
  bool ArrowsShown() const {
    return Junction().arrowSprite0->ActiveSelf() && Junction().arrowSprite1->ActiveSelf();
  }
  bool ArrowsHidden() const {
    return !Junction().arrowSprite0->ActiveSelf() && !Junction().arrowSprite1->ActiveSelf();
  }
  static engine::Vector3 BodyScale(const engine::Ref<engine::GameObject>& arrow) {
    return arrow->GetTransform().GetChild(0).LocalScale();
  }

  static constexpr Vector3Int kJunction{1, 0, 0};
  RailStage stage_;
};

// A world direction in x and z becomes a cell step in x and y, so (1, 0, 1) is stored as (1, 1,
// 0). With the check on, the selected branch wins over the drag; with it off, the drag decides.
TEST_F(JunctionTest, WithTheCheckAPointLeavesOnlyAlongTheSelectedBranchOrTheStem) {
  stage_.BuildWithMarkers();
  ASSERT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
  const Vector3 upRight{1, 0, 1};
  ExpectNear(Drive(rail_test::Rail(1, 0), upRight, 12, true), rail_test::Rail(3, 0));
  ExpectNear(Drive(rail_test::Rail(1, 0), upRight, 12, false), rail_test::Rail(3, 2));

  Rail().SetJunctionMovableDir(rail_test::Rail(1, 0), upRight);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  ExpectNear(Drive(rail_test::Rail(1, 0), {1, 0, 0}, 12, true), rail_test::Rail(3, 2));
  ExpectNear(Drive(rail_test::Rail(1, 0), {1, 0, 0}, 12, false), rail_test::Rail(3, 0));
  ExpectNear(Drive(rail_test::Rail(1, 0), {-1, 0, 0}, 8, true), rail_test::Rail(0, 0));
}

// The turn happens on the step towards the junction, not on arrival: after 0.25 along the diagonal
// the point is at x 2.32, z 1.22, still nearest to cell (2, 1), yet the branch has already
// changed.
TEST_F(JunctionTest, EnteringFromTheOtherBranchTurnsAnUnoccupiedJunction) {
  stage_.BuildWithMarkers();
  const Vector3 downLeft{-1, 0, -1};
  rail_test::ExpectNear(Drive(rail_test::Rail(2, 1), downLeft, 1),
                        rail_test::Rail(2, 1) + downLeft.Normalized() * 0.25f);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  // The arrows follow: the diagonal arrow is now the selected one.
  ExpectNear(BodyScale(Junction().arrowSprite1), {1.2f, 1.2f, 1.2f});
  ExpectNear(BodyScale(Junction().arrowSprite0), {0.64f, 0.64f, 0.64f});
  // And through the junction onto the stem.
  ExpectNear(Drive(rail_test::Rail(2, 1), downLeft, 20), rail_test::Rail(0, 0));
}

// An entering point turns the switch both ways and leaves lockChange set, so a caller that wants
// the lock respected has to ask IsLockJunctionMovavleDir itself.
TEST_F(JunctionTest, EntryTurnsTheJunctionAlsoWithoutTheCheckAndWhenLocked) {
  stage_.BuildWithMarkers();
  Rail().LockJunctionMovavleDir(rail_test::Rail(1, 0));
  Drive(rail_test::Rail(2, 1), {-1, 0, -1}, 1, false);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  Drive(rail_test::Rail(2, 0), {-1, 0, 0}, 1, false);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
  EXPECT_TRUE(Junction().lockChange) << "the lock is advisory";
}

// The diagonal is selected first because it is not the default, so a turn back to (1, 0, 0) on
// entry would show.
TEST_F(JunctionTest, EnteringFromTheStemLeavesTheSwitchAlone) {
  stage_.BuildWithMarkers();
  Rail().SetJunctionMovableDir(kJunction, {1, 0, 1});
  ExpectNear(Drive(rail_test::Rail(0, 0), {1, 0, 0}, 20), rail_test::Rail(3, 2));
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
}

TEST(JunctionEntryTest, AStepThatStaysInItsCellDoesNotTurnTheJunctionUnderIt) {
  // Turned round: the stem points to world +x, the branches to the left.
  RailStage stage;
  stage.Place({2, 1, 0}, JunctionLeft(), 180);
  RailTilemap& rail = stage.BuildWithMarkers();
  ASSERT_EQ(rail.FindJunctionParam({2, 1, 0})->movableDir, (Vector3Int{-1, 0, 0}));
  // Every way up is closed; without the junction check the zero step (read as the
  // tile's left, a branch) is accepted.
  ExpectNear(rail.GetLocationOnRail(Rail(2, 1), {0, 0, 1}, 0.3f, false), Rail(2, 1));
  EXPECT_EQ(rail.FindJunctionParam({2, 1, 0})->movableDir, (Vector3Int{-1, 0, 0}));
}

TEST_F(JunctionTest, AnOccupiedJunctionIsNotTurnedByAnArrivingPoint) {
  stage_.BuildWithMarkers();
  engine::Transform& train = TrainAt(rail_test::Rail(1, 0));
  Rail().SetTrainOnJunction(train);
  Drive(rail_test::Rail(2, 1), {-1, 0, -1}, 2);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
}

// Up is no branch of this tile, yet it is stored: the direction is taken as given, not matched
// against the tile. No frame has run, so there are no arrows to aim.
TEST_F(JunctionTest, SelectingBeforeTheArrowsArriveStoresTheBranchOnly) {
  stage_.Build();
  Rail().SetJunctionMovableDir(rail_test::Rail(1, 0), {0, 0, 1});
  EXPECT_EQ(Junction().movableDir, (Vector3Int{0, 1, 0}));
  EXPECT_FALSE(Junction().arrowSprite0);
}

// The size check would catch a lookup that inserts an entry on a miss. The closing call shows that
// the same request does work on the junction.
TEST_F(JunctionTest, SelectingOnACellWithoutAJunctionChangesNothing) {
  stage_.BuildWithMarkers();
  Rail().SetJunctionMovableDir(rail_test::Rail(2, 0), {0, 0, 1});
  Rail().SetJunctionMovableDir(Vector3Int{7, 3, 0}, {0, 0, 1});
  Rail().SwitchJunctionMovableDir(rail_test::Rail(2, 0));
  EXPECT_EQ(Rail().JunctionParams().size(), 1u);
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
  Rail().SetJunctionMovableDir(kJunction, {0, 0, 1});
  EXPECT_EQ(Junction().movableDir, (Vector3Int{0, 1, 0}));
}

// SetJunctionMovableDir re-aims the arrows, but the switch changes movableDir alone, so the
// straight arrow keeps its 1.2. The lock does not stop it, and the off-centre point still rounds
// to cell (1, 0).
TEST_F(JunctionTest, SwitchingAlternatesTheBranchesWithoutReaimingTheArrows) {
  stage_.BuildWithMarkers();
  Rail().LockJunctionMovavleDir(rail_test::Rail(1, 0));
  Rail().SwitchJunctionMovableDir(rail_test::Rail(1, 0));
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 1, 0}));
  ExpectNear(BodyScale(Junction().arrowSprite0), {1.2f, 1.2f, 1.2f});
  Rail().SwitchJunctionMovableDir(rail_test::Rail(1, 0) + Vector3{0.3f, 0, 0.2f});
  EXPECT_EQ(Junction().movableDir, (Vector3Int{1, 0, 0}));
}

// Index 3 is the tile's left and 4 its right, so switching finds no second branch and must keep
// the one it has.
TEST(JunctionSwitchTest, AJunctionWithOneBranchStaysOnIt) {
  RailStage stage;
  stage.Place({1, 1, 0}, Piece("Spur", {3}, {4}));
  RailTilemap& rail = stage.BuildWithMarkers();
  rail.SwitchJunctionMovableDir(Rail(1, 1));
  EXPECT_EQ(rail.FindJunctionParam({1, 1, 0})->movableDir, (Vector3Int{1, 0, 0}));
}

TEST_F(JunctionTest, OnlyTheSelectedArrowAnimates) {
  stage_.BuildWithMarkers();
  auto* selected = Junction().arrowSprite0->GetComponentInChildren<engine::Animator>(true);
  auto* other = Junction().arrowSprite1->GetComponentInChildren<engine::Animator>(true);
  ASSERT_NE(selected, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(selected->IsEnabled());
  EXPECT_FALSE(other->IsEnabled());

  auto& car = TrainAt(rail_test::Rail(1, 0)).GetGameObject().AddComponent<FakeCar>();
  Rail().SetTrainOnJunction(car.GetTransform());
  stage_.world.Step();
  ASSERT_TRUE(ArrowsShown());
  engine::Transform& selectedTip = selected->GetTransform().GetChild(0);
  engine::Transform& otherTip = other->GetTransform().GetChild(0);
  for (int i = 0; i < 5; ++i) stage_.world.Step();
  EXPECT_GT(selectedTip.LocalPosition().x, 0.05f) << "swinging out";
  ExpectNear(otherTip.LocalPosition(), Vector3::Zero());
  ExpectNear(otherTip.LocalScale(), {-1.3f, 1.3f, 1.0f});

  // From here the roles swap while the names stay: selectedTip belongs to the arrow just dropped
  // and must return to its rest pose, and otherTip now moves.
  Rail().SetJunctionMovableDir(kJunction, {1, 0, 1});
  EXPECT_FALSE(selected->IsEnabled());
  EXPECT_TRUE(other->IsEnabled());
  for (int i = 0; i < 5; ++i) stage_.world.Step();
  ExpectNear(selectedTip.LocalPosition(), Vector3::Zero());
  ExpectNear(selectedTip.LocalScale(), {-1.3f, 1.3f, 1.0f});
  EXPECT_GT(otherTip.LocalPosition().x, 0.05f);
  EXPECT_FLOAT_EQ(otherTip.LocalScale().x, 1.0f) << "the animation owns the selected tip";
}

// No frame runs here, so the calls alone change the lock. Registering the same Transform again
// keeps it, another Transform in the cell takes over and clears it, and a train on no junction
// displaces nobody.
TEST_F(JunctionTest, LockIsSetAndClearedByADifferentTrain) {
  stage_.BuildWithMarkers();
  EXPECT_FALSE(Rail().IsLockJunctionMovavleDir(rail_test::Rail(1, 0)));
  Rail().LockJunctionMovavleDir(rail_test::Rail(2, 0));
  EXPECT_FALSE(Rail().IsLockJunctionMovavleDir(rail_test::Rail(2, 0))) << "no junction there";

  engine::Transform& first = TrainAt(rail_test::Rail(1, 0));
  engine::Transform& second = TrainAt(rail_test::Rail(1, 0) + Vector3{0.2f, 0, 0});
  Rail().SetTrainOnJunction(first);
  Rail().LockJunctionMovavleDir(rail_test::Rail(1, 0));
  EXPECT_TRUE(Rail().IsLockJunctionMovavleDir(rail_test::Rail(1, 0)));
  Rail().SetTrainOnJunction(first);
  EXPECT_TRUE(Junction().lockChange) << "the same train keeps its lock";
  Rail().SetTrainOnJunction(second);
  EXPECT_FALSE(Junction().lockChange);
  EXPECT_EQ(Junction().onTrain.Get(), &second);

  engine::Transform& elsewhere = TrainAt(rail_test::Rail(3, 0));
  Rail().SetTrainOnJunction(elsewhere);
  EXPECT_EQ(Junction().onTrain.Get(), &second);
}

TEST_F(JunctionTest, ATrainLeavingTheCellIsForgottenWithItsLockAndArrows) {
  stage_.BuildWithMarkers();
  auto& car = TrainAt(rail_test::Rail(1, 0)).GetGameObject().AddComponent<FakeCar>();
  Rail().SetTrainOnJunction(car.GetTransform());
  Rail().LockJunctionMovavleDir(rail_test::Rail(1, 0));
  stage_.world.Step();
  ASSERT_TRUE(ArrowsShown());

  // The offset puts the train 1.45 cells along, which rounds to 1. Once it rounds to another cell,
  // the next frame drops train, lock and arrows together.
  car.GetTransform().SetPosition(rail_test::Rail(1, 0) + Vector3{0.45f, 0, 0});
  stage_.world.Step();
  EXPECT_TRUE(ArrowsShown()) << "still nearest to the junction";
  car.GetTransform().SetPosition(rail_test::Rail(2, 0));
  stage_.world.Step();
  EXPECT_FALSE(Junction().onTrain);
  EXPECT_FALSE(Junction().lockChange);
  EXPECT_TRUE(ArrowsHidden());
}

// Arrows are hidden when a live train is found outside the cell; a destroyed one is not found
// there, so the last state remains.
TEST_F(JunctionTest, ArrowsOfAJunctionWhoseTrainIsGoneStayAsTheyAre) {
  stage_.BuildWithMarkers();
  auto& car = TrainAt(rail_test::Rail(1, 0)).GetGameObject().AddComponent<FakeCar>();
  Rail().SetTrainOnJunction(car.GetTransform());
  stage_.world.Step();
  ASSERT_TRUE(ArrowsShown());
  stage_.world.DestroyImmediate(car.GetGameObject());
  stage_.world.Step();
  EXPECT_TRUE(ArrowsShown());
}

struct ArrowCase {
  const char* name;
  bool terminal;
  bool manipulator;
  bool steering;
  std::optional<Vector3> neighbor;
  bool shown;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the struct
// as a dump of its bytes.
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class JunctionArrowTest : public JunctionTest, public testing::WithParamInterface<ArrowCase> {};

TEST_P(JunctionArrowTest, ShowsTheArrowsOnlyWhereTheyHelp) {
  const ArrowCase& c = GetParam();
  stage_.BuildWithMarkers();
  auto& car = TrainAt(rail_test::Rail(1, 0)).GetGameObject().AddComponent<FakeCar>();
  car.terminal = c.terminal;
  car.manipulator = c.manipulator;
  car.steering = c.steering;
  car.neighbor = c.neighbor;
  Rail().SetTrainOnJunction(car.GetTransform());
  stage_.world.Step();
  EXPECT_EQ(ArrowsShown(), c.shown);
  EXPECT_EQ(ArrowsHidden(), !c.shown);
}

// After the first row, three rows each turn off one flag, so a failure names the condition. The
// last two differ in where the neighbor stands: (0, 0) on the stem leaves the choice open, (2, 0)
// is already on a branch.
INSTANTIATE_TEST_SUITE_P(
    Cars, JunctionArrowTest,
    testing::Values(ArrowCase{"SingleSteering", true, true, true, std::nullopt, true},
                    ArrowCase{"MiddleOfAChain", false, true, true, std::nullopt, false},
                    ArrowCase{"NoManipulator", true, false, true, std::nullopt, false},
                    ArrowCase{"NotMoving", true, true, false, std::nullopt, false},
                    ArrowCase{"ChainBehindOnTheStem", true, true, true, Rail(0, 0), true},
                    ArrowCase{"ChainAheadOnABranch", true, true, true, Rail(2, 0), false}),
    [](const testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

TEST_F(JunctionTest, ATrainThatIsNoCarNeverShowsTheArrows) {
  stage_.BuildWithMarkers();
  Rail().SetTrainOnJunction(TrainAt(rail_test::Rail(1, 0)));
  stage_.world.Step();
  EXPECT_TRUE(ArrowsHidden());
}

// --- wind

// A force whose squared length is exactly the threshold in float arithmetic.
Vector3 ThresholdForce() {
  // One nudge of y moves its square by about 2.4e-10, while floats near 0.001 lie 1.2e-10 apart,
  // so y alone can jump over the target; the x term adds 1e-10 and shifts the sums.
  float y = std::sqrt(0.001f - 0.00001f * 0.00001f);
  for (int i = 0; i < 8; ++i) {
    const Vector3 v{0.00001f, y, 0.0f};
    if (v.SqrMagnitude() == 0.001f) return v;
    y = std::nextafter(y, v.SqrMagnitude() < 0.001f ? 1.0f : 0.0f);
  }
  // Reached when eight nudges did not hit the threshold; the ASSERT_EQ in the calling test then
  // stops it instead of testing a near miss.
  return {0.00001f, y, 0.0f};
}

// SetWind takes a world point and GetWind a cell. The stage has no tiles, so a cell needs no rail
// to hold wind.
TEST(RailWindTest, AForceIsKeptPerCellAndReplaced) {
  RailStage stage;
  RailTilemap& rail = stage.Build();
  EXPECT_EQ(rail.GetWind({3, 3, 0}), Vector3::Zero());
  rail.SetWind(Rail(3, 3) + Vector3{0.3f, 0, 0.2f}, {0.5f, 0, 0});
  rail.SetWind(Rail(3, 3), {0, 0, 0.4f});
  EXPECT_EQ(rail.GetWind({3, 3, 0}), (Vector3{0, 0, 0.4f}));
  EXPECT_EQ(rail.WindForces().size(), 1u);
}

// A frame first compares the squared length with 0.001, then erases the force or multiplies it by
// 0.9. After ten frames the length is 0.0349, squared 0.00122, so frame 11 still fades it to
// 0.0314. That squares to 0.00098, which frame 12 erases.
TEST(RailWindTest, AForceOfLengthATenthFadesOverElevenFramesAndGoesOnTheTwelfth) {
  RailStage stage;
  RailTilemap& rail = stage.Build();
  rail.SetWind(Rail(2, 1), {0.1f, 0, 0});
  for (int frame = 1; frame <= 11; ++frame) {
    stage.world.Step();
    EXPECT_NEAR(rail.GetWind({2, 1, 0}).x, 0.1f * std::pow(0.9f, frame), 1e-6f) << frame;
  }
  stage.world.Step();
  EXPECT_EQ(rail.GetWind({2, 1, 0}), Vector3::Zero());
  EXPECT_TRUE(rail.WindForces().empty());
}

// Equality counts as faded out. One percent more length squares to 0.00102, which survives this
// frame's comparison.
TEST(RailWindTest, AForceAtTheThresholdGoesOnTheNextFrame) {
  RailStage stage;
  RailTilemap& rail = stage.Build();
  const Vector3 threshold = ThresholdForce();
  ASSERT_EQ(threshold.SqrMagnitude(), 0.001f);
  rail.SetWind(Rail(1, 1), threshold);
  rail.SetWind(Rail(2, 1), threshold * 1.01f);
  stage.world.Step();
  EXPECT_EQ(rail.WindForces().count({1, 1, 0}), 0u);
  EXPECT_EQ(rail.WindForces().count({2, 1, 0}), 1u);
}

// --- grid markers under trains

class GridUnderTrainTest : public testing::Test {
 protected:
  GridUnderTrainTest() {
    for (int x = 8; x < 11; ++x) stage_.Place({x, 1, 0}, Straight());  // (10, 1) is outside
  }
  // Once an update has run, one marker of the pair is on and the other off. Cell 10 has no
  // RailParam entry, so ask about 8 and 9.
  bool Lit(int x) const {
    const RailParam& p = stage_.rail->RailParams().at({x, 1, 0});
    EXPECT_NE(p.gridSpriteOn->ActiveSelf(), p.gridSpriteOff->ActiveSelf()) << x;
    return p.gridSpriteOn->ActiveSelf();
  }
  RailStage stage_;
};

TEST_F(GridUnderTrainTest, NothingHappensBeforeTheMarkersArrive) {
  RailTilemap& rail = stage_.Build();
  const std::vector<Vector3> trains = {Rail(8, 1)};
  rail.UpdateGridUnderTrain(trains);
  stage_.world.Step();
  const RailParam& p = rail.RailParams().at({8, 1, 0});
  EXPECT_FALSE(p.gridSpriteOn->ActiveSelf());
  EXPECT_FALSE(p.gridSpriteOff->ActiveSelf());
}

TEST_F(GridUnderTrainTest, AnEmptyListShowsEveryCellFree) {
  RailTilemap& rail = stage_.BuildWithMarkers();
  rail.UpdateGridUnderTrain({});
  EXPECT_FALSE(Lit(8));
  EXPECT_FALSE(Lit(9));
}

// The first two trains share cell 9, as 8.7 rounds to 9; the outside cell and the cell without
// rail must not disturb the update. The second list replaces the first, so cell 9 goes dark
// without being named.
TEST_F(GridUnderTrainTest, OccupiedCellsLightOnceAndOutsideCellsNever) {
  RailTilemap& rail = stage_.BuildWithMarkers();
  const std::vector<Vector3> trains = {Rail(9, 1) + Vector3{-0.3f, 0, 0}, Rail(9, 1), Rail(10, 1),
                                       Rail(4, 4)};
  rail.UpdateGridUnderTrain(trains);
  EXPECT_FALSE(Lit(8));
  EXPECT_TRUE(Lit(9));
  const std::vector<Vector3> moved = {Rail(8, 1)};
  rail.UpdateGridUnderTrain(moved);
  EXPECT_TRUE(Lit(8));
  EXPECT_FALSE(Lit(9));
}

}  // namespace
}  // namespace game
