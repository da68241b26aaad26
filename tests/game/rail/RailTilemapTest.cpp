/*
 * Checks how a RailTilemap sorts tiles into playable cells, outside cells and junctions, and how
 * points are then moved and queried on it. The build tests lay tiles on a RailStage and compare
 * stored params, colours and marker objects, some before and after the frame in which the markers
 * arrive. The query tests often walk a point by feeding each result of GetLocationOnRail into the
 * next call. Rail(x, y) is the world point (x + 0.5, 0, y + 0.4), against which the answers are
 * measured.
 */
#include "game/rail/RailTilemap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/tilemap/Tile.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game {
namespace {

using namespace rail_test;
using engine::Color;
using engine::TileFlags;

// --- construction

TEST(RailTilemapBuildTest, FindsTheTileMapWhenCreated) {
  RailStage stage;
  auto& object = stage.world.CreateGameObject("RailTilemap");
  auto& rail = object.AddComponent<RailTilemap>();
  EXPECT_EQ(rail.GetTilemap(), stage.map);
}

// RailParams is filled by Build, but the marker references stay empty until the next step. One
// object per cell holds both GridOff and GridOn, hence three children of sets and not six.
TEST(RailTilemapBuildTest, RailCellsGetGridMarkersInALaterFrame) {
  RailStage stage;
  for (int x = 0; x < 3; ++x) stage.Place({x, 1, 0}, Straight());
  RailTilemap& rail = stage.Build();
  ASSERT_EQ(rail.RailParams().size(), 3u);
  EXPECT_FALSE(rail.IsSetupedRail());
  EXPECT_FALSE(rail.RailParams().at({0, 1, 0}).gridSpriteOff) << "markers arrive later";

  stage.world.Step();
  EXPECT_TRUE(rail.IsSetupedRail());
  EXPECT_EQ(stage.sets->GetTransform().ChildCount(), 3);
  for (int x = 0; x < 3; ++x) {
    const RailParam& param = rail.RailParams().at({x, 1, 0});
    ASSERT_TRUE(param.gridSpriteOff);
    ASSERT_TRUE(param.gridSpriteOn);
    EXPECT_EQ(param.gridSpriteOff->Name(), "GridOff");
    EXPECT_EQ(param.gridSpriteOn->Name(), "GridOn");
    EXPECT_FALSE(param.gridSpriteOff->ActiveSelf());
    EXPECT_FALSE(param.gridSpriteOn->ActiveSelf());
    engine::Transform& marker = *param.gridSpriteOff->GetTransform().Parent();
    EXPECT_EQ(marker.Parent(), &stage.sets->GetTransform());
    ExpectNear(marker.Position(), CellCentre(x, 1));
  }
}

TEST(RailTilemapBuildTest, CellsOutsideTheViewAreDimmedListedAndClosed) {
  RailStage stage;
  for (int x = 8; x < 12; ++x) stage.Place({x, 1, 0}, Straight());
  stage.Place({10, 3, 0}, JunctionLeft());  // outside, still a junction
  stage.Place({7, 3, 0}, Straight());       // another kind of tile does not count
  stage.map->SetTile({8, 3, 0}, std::make_shared<engine::Tile>("grass"));
  RailTilemap& rail = stage.BuildWithMarkers();

  // The list runs row by row, so (10, 3) comes after (11, 1). The three cells left for RailParams
  // are (8, 1), (9, 1) and (7, 3).
  const std::vector<Vector3Int> outside = {{10, 1, 0}, {11, 1, 0}, {10, 3, 0}};
  EXPECT_EQ(rail.OutsideTiles(), outside);
  EXPECT_EQ(rail.RailParams().size(), 3u);
  EXPECT_EQ(rail.RailParams().count({10, 1, 0}), 0u);
  EXPECT_EQ(rail.RailParams().count({8, 3, 0}), 0u);
  for (const Vector3Int& cell : outside) {
    EXPECT_EQ(stage.map->GetColor(cell), (Color{1, 1, 1, 0.3f}));
    EXPECT_EQ(stage.map->GetTileFlags(cell), TileFlags::LockTransform);
  }
  EXPECT_EQ(stage.map->GetColor({9, 1, 0}), Color::White());
  EXPECT_EQ(stage.map->GetTileFlags({9, 1, 0}), TileFlags::LockColor);
  ASSERT_NE(rail.FindJunctionParam({10, 3, 0}), nullptr);
  EXPECT_TRUE(rail.FindJunctionParam({10, 3, 0})->arrowSprite0);

  // Closed until opened: the point stops at the last inside rail centre.
  Vector3 p = Rail(9, 1);
  for (int i = 0; i < 5; ++i) p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.3f, true);
  ExpectNear(p, Rail(9, 1));

  // The point p carries over from the closed drive, so its progress shows what opening changes:
  // ten steps of 0.3 more than cover the 2.0 to cell 11.
  rail.MovableOutside();
  EXPECT_TRUE(rail.IsMovableOutside());
  for (const Vector3Int& cell : outside) EXPECT_EQ(stage.map->GetColor(cell), Color::White());
  EXPECT_TRUE(rail.RailParams().count({10, 1, 0}) == 0) << "opened cells still have no marker";
  for (int i = 0; i < 10; ++i) p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.3f, true);
  ExpectNear(p, Rail(11, 1));
}

TEST(RailTilemapBuildTest, WithoutTheCameraCheckEveryRailCellIsInside) {
  RailStage stage;
  for (int x = -3; x < 14; ++x) stage.Place({x, 0, 0}, Straight());
  RailTilemap& rail = stage.Build(false);
  EXPECT_EQ(rail.RailParams().size(), 17u);
  EXPECT_TRUE(rail.OutsideTiles().empty());
  EXPECT_EQ(stage.map->GetColor({13, 0, 0}), Color::White());
}

TEST(RailTilemapBuildTest, AWiderScreenMovesTheEdgesOfThePlayableArea) {
  // 2400 x 1080: the camera sees 13.3 cells across, the centred 80 % of them play.
  RailStage stage(2400, 1080);
  // Cell 10 begins inside the edge at 10.33, but its centre 10.5 is past it and the cell counts as
  // outside; so does -1 with centre -0.5. Cells 0 to 9 remain.
  for (int x = -2; x < 12; ++x) stage.Place({x, 2, 0}, Straight());
  RailTilemap& rail = stage.Build();
  // Visible x runs from -1.67 to 11.67; playable from -0.33 to 10.33.
  const std::vector<Vector3Int> outside = {{-2, 2, 0}, {-1, 2, 0}, {10, 2, 0}, {11, 2, 0}};
  EXPECT_EQ(rail.OutsideTiles(), outside);
  EXPECT_EQ(rail.RailParams().size(), 10u);
}

// The order is the point: the tilemap is destroyed after Build and before the step that would
// deliver its markers. Nothing may then be left under sets.
TEST(RailTilemapBuildTest, MarkersArrivingAfterTheGridIsGoneAreIgnored) {
  RailStage stage;
  stage.Place({1, 1, 0}, Straight());
  stage.Place({2, 1, 0}, JunctionLeft());
  RailTilemap& rail = stage.Build();
  stage.world.DestroyImmediate(rail.GetGameObject());
  stage.world.Step();
  EXPECT_EQ(stage.sets->GetTransform().ChildCount(), 0);
}

// The log capture has to exist before the component is added to catch what it reports. Without a
// map the queries fall back to empty answers: the origin, no tile, not movable.
TEST(RailTilemapBuildTest, MissingContentIsReportedNotCrashedOn) {
  engine::World world;
  engine::ScopedLogCapture log;
  auto& object = world.CreateGameObject("RailTilemap");
  auto& rail = object.AddComponent<RailTilemap>();
  world.Step();
  EXPECT_TRUE(log.Contains("RailTile"));
  EXPECT_EQ(rail.GetLocationOnRail({1, 0, 1}, {1, 0, 0}, 0.5f, true), Vector3::Zero());
  EXPECT_FALSE(rail.GetUnderTile({1, 0, 1}).tile);
  EXPECT_FALSE(rail.IsMovableLocation({1, 0, 1}, {2, 0, 1}));
}

TEST(RailTilemapBuildTest, JunctionsGetArrowsOnTheirBranchesAndStartAlongTheirOwnX) {
  RailStage stage;
  stage.Place({2, 2, 0}, JunctionLeft());
  RailTilemap& rail = stage.Build();
  // The pointer is taken before the step and read after it, so filling in the arrows must not move
  // the JunctionParam in its container.
  const JunctionParam* junction = rail.FindJunctionParam({2, 2, 0});
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->movableDir, Vector3Int::Zero()) << "zero steps until the arrows arrive";
  EXPECT_EQ(junction->thisDir, Vector3Int::Zero());
  EXPECT_FALSE(rail.IsSetupedJunction());

  stage.world.Step();
  EXPECT_TRUE(rail.IsSetupedJunction());
  ASSERT_TRUE(junction->arrowSprite0);
  ASSERT_TRUE(junction->arrowSprite1);
  EXPECT_EQ(junction->arrowSprite0->Name(), "Arrow0");
  EXPECT_EQ(junction->arrowSprite1->Name(), "Arrow1");
  EXPECT_FALSE(junction->arrowSprite0->ActiveSelf());
  EXPECT_FALSE(junction->arrowSprite1->ActiveSelf());
  ExpectNear(junction->arrowSprite0->GetTransform().Parent()->Position(), CellCentre(2, 2));
  // Straight steps come before diagonals: arrow 0 on (1, 0), arrow 1 on (1, 1).
  EXPECT_EQ(junction->arrowSprite0dir, (Vector3Int{1, 0, 0}));
  EXPECT_EQ(junction->thisDir, (Vector3Int{-1, 0, 0}));
  EXPECT_EQ(junction->movableDir, (Vector3Int{1, 0, 0}));
  // An arrow points along its own right, so rotating that axis must give the branch: (1, 1) in
  // cells is (1, 0, 1) in the world, normalized.
  ExpectNear(junction->arrowSprite0->GetTransform().Rotation() * Vector3::Right(), {1, 0, 0});
  ExpectNear(junction->arrowSprite1->GetTransform().Rotation() * Vector3::Right(),
             Vector3{1, 0, 1}.Normalized());

  // The default branch is selected and its arrow aimed.
  engine::Transform& selected = junction->arrowSprite0->GetTransform().GetChild(0);
  engine::Transform& other = junction->arrowSprite1->GetTransform().GetChild(0);
  ExpectNear(selected.LocalScale(), {1.2f, 1.2f, 1.2f});
  ExpectNear(other.LocalScale(), {0.64f, 0.64f, 0.64f});
  ExpectNear(other.GetChild(0).LocalPosition(), Vector3::Zero());
  ExpectNear(other.GetChild(0).LocalScale(), {-1.3f, 1.3f, 1.0f});
  ExpectNear(selected.GetChild(0).LocalPosition(), {0.2f, 0, 0});  // the selected tip is kept
}

TEST(RailTilemapBuildTest, ARotatedJunctionStartsAlongItsTurnedAxis) {
  RailStage stage;
  // A quarter turn takes (x, y) to (-y, x): the straight branch (1, 0) becomes (0, 1), the
  // diagonal (1, 1) becomes (-1, 1) and the stem (-1, 0) becomes (0, -1).
  stage.Place({3, 1, 0}, JunctionLeft(), 90);
  RailTilemap& rail = stage.BuildWithMarkers();
  const JunctionParam* junction = rail.FindJunctionParam({3, 1, 0});
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->movableDir, (Vector3Int{0, 1, 0}));
  EXPECT_EQ(junction->arrowSprite0dir, (Vector3Int{0, 1, 0}));
  EXPECT_EQ(junction->thisDir, (Vector3Int{0, -1, 0}));
  ExpectNear(junction->arrowSprite1->GetTransform().Rotation() * Vector3::Right(),
             Vector3{-1, 0, 1}.Normalized());
}

// Two arrows serve three branches. Right takes arrow 0, up takes arrow 1, and the diagonal,
// handled after the straight steps, overwrites the aim of arrow 1. The stem direction is
// overwritten in the same way, left first and then down.
TEST(RailTilemapBuildTest, AThirdBranchReaimsTheSecondArrowAndTheLastThroughWins) {
  RailStage stage;
  // Branches right, up and upper right; through left and down.
  stage.Place({3, 1, 0}, Piece("Star", {3, 6}, {4, 1, 2}));
  RailTilemap& rail = stage.BuildWithMarkers();
  const JunctionParam* junction = rail.FindJunctionParam({3, 1, 0});
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->arrowSprite0dir, (Vector3Int{1, 0, 0}));
  ExpectNear(junction->arrowSprite1->GetTransform().Rotation() * Vector3::Right(),
             Vector3{1, 0, 1}.Normalized());
  EXPECT_EQ(junction->thisDir, (Vector3Int{0, -1, 0}));
}

// --- location queries

class RailQueryTest : public testing::Test {
 protected:
  RailStage stage_;
};

// The cell is x - 0.5 and z - 0.4, each rounded: (3.4, 2.85) gives 2.9 and 2.45, hence (3, 2).
// Ties go to the even number, so a border point may fall to either side depending on the cell.
TEST_F(RailQueryTest, LocalLocationIsTheNearestRailCentreWithHalvesToEven) {
  RailTilemap& rail = stage_.Build(false);
  EXPECT_EQ(rail.GetLocalLocation(Rail(3, 2)), (Vector3Int{3, 2, 0}));
  EXPECT_EQ(rail.GetLocalLocation({3.4f, 0, 2.85f}), (Vector3Int{3, 2, 0}));
  EXPECT_EQ(rail.GetLocalLocation({1.0f, 0, 0.4f}), (Vector3Int{0, 0, 0}));  // 0.5 -> 0
  EXPECT_EQ(rail.GetLocalLocation({2.0f, 0, 0.4f}), (Vector3Int{2, 0, 0}));  // 1.5 -> 2
  EXPECT_EQ(rail.GetLocalLocation({-0.2f, 0, -0.3f}), (Vector3Int{-1, -1, 0}));
}

TEST_F(RailQueryTest, UnderTileReportsTileAngleAndRailCentre) {
  stage_.Place({1, 1, 0}, Straight(), 90);
  stage_.Place({2, 1, 0}, Straight(), 270);
  stage_.Place({3, 1, 0}, Straight());
  // A quarter turn built by the general formulas reads as 89 degrees: unrotated.
  stage_.map->SetTransformMatrix({3, 1, 0},
                                 engine::Matrix4x4::Rotate(engine::Quaternion::Euler(0, 0, 90)));
  stage_.map->SetTile({4, 1, 0}, std::make_shared<engine::Tile>("grass"));
  RailTilemap& rail = stage_.Build(false);

  const TileParam t = rail.GetUnderTile({1.3f, 0, 1.6f});
  ASSERT_TRUE(t.tile);
  EXPECT_EQ(t.tile->Name(), "Straight");
  EXPECT_EQ(t.angle, 90);
  ExpectNear(t.location, Rail(1, 1));
  EXPECT_EQ(rail.GetUnderTile(Rail(2, 1)).angle, 270);
  // The angle is cut down to whole degrees, not rounded, so a turn a hair below 90 does not pass
  // for one. Turns set through Place read back as exactly 90 and 270.
  EXPECT_EQ(rail.GetUnderTile(Rail(3, 1)).angle, 89);
  EXPECT_FALSE(rail.GetUnderTile(Rail(4, 1)).tile) << "another kind of tile";
  const TileParam empty = rail.GetUnderTile(Rail(6, 3));
  EXPECT_FALSE(empty.tile);
  ExpectNear(empty.location, Rail(6, 3));
}

// A speed of zero or less returns the point unchanged, whatever lies under it; with a positive
// speed a point off the rails is sent to the origin.
TEST_F(RailQueryTest, ZeroSpeedKeepsThePointEvenOffTheRails) {
  RailTilemap& rail = stage_.Build();
  const Vector3 off{100.0f, 3.0f, -7.0f};
  EXPECT_EQ(rail.GetLocationOnRail(off, {1, 0, 0}, 0.0f, true), off);
  EXPECT_EQ(rail.GetLocationOnRail(off, {1, 0, 0}, -1.0f, false), off);
}

// The origin is the answer for no rail. It differs from any rail centre, as Rail(0, 0) is already
// (0.5, 0, 0.4).
TEST_F(RailQueryTest, APointOffTheRailTilesGoesToTheOrigin) {
  stage_.map->SetTile({4, 1, 0}, std::make_shared<engine::Tile>("grass"));
  RailTilemap& rail = stage_.Build();
  EXPECT_EQ(rail.GetLocationOnRail(Rail(2, 2), {1, 0, 0}, 0.5f, true), Vector3::Zero());
  EXPECT_EQ(rail.GetLocationOnRail(Rail(4, 1), {1, 0, 0}, 0.5f, true), Vector3::Zero());
}

TEST_F(RailQueryTest, StepsAlongAStraightAcrossCellBordersToItsEnd) {
  for (int x = 0; x < 4; ++x) stage_.Place({x, 0, 0}, Straight());
  RailTilemap& rail = stage_.Build();
  Vector3 p = Rail(0, 0);
  // Step 10 reaches 3.5 and the last two leave the point there, as no cell follows. Step 4 runs
  // from 1.4 to 1.7, over the centre at 1.5, since at 1.4 the point is already nearest to cell 1
  // and heads for cell 2.
  for (int k = 1; k <= 12; ++k) {
    p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.3f, true);
    ExpectNear(p, {std::min(0.5f + 0.3f * k, 3.5f), 0.0f, 0.4f});
  }
  // And back, against the direction of the cells.
  for (int k = 1; k <= 12; ++k) p = rail.GetLocationOnRail(p, {-1, 0, 0.2f}, 0.3f, true);
  ExpectNear(p, Rail(0, 0));
}

TEST_F(RailQueryTest, StepsAlongADiagonal) {
  for (int i = 0; i < 3; ++i) stage_.Place({i, i, 0}, Diagonal());
  RailTilemap& rail = stage_.Build();
  Vector3 p = Rail(0, 0);
  float travelled = 0.0f;
  for (int k = 0; k < 10; ++k) {
    const Vector3 next = rail.GetLocationOnRail(p, {1, 0, 1}, 0.5f, true);
    EXPECT_NEAR(next.x - 0.5f, next.z - 0.4f, 1e-4f) << "on the diagonal";
    travelled += engine::Distance(p, next);
    p = next;
  }
  ExpectNear(p, Rail(2, 2));
  // Ten steps could cover 5.0, but the sum is two diagonals, 2.83: no detour on the way and no
  // movement once the end is reached.
  EXPECT_NEAR(travelled, 2.0f * std::sqrt(2.0f), 1e-3f);
}

// The curve leaves to the upper right, 45 degrees off the drag, and is still accepted. Four steps
// of 0.25 from x = 0.5 end on the corner at 1.5, which passedCorner relies on.
TEST_F(RailQueryTest, AGentleCurveIsTakenWithAStraightDrag) {
  stage_.Place({0, 0, 0}, Straight());
  stage_.Place({1, 0, 0}, CurveLeft());
  stage_.Place({2, 1, 0}, Diagonal());
  stage_.Place({3, 2, 0}, Diagonal());
  RailTilemap& rail = stage_.Build();
  Vector3 p = Rail(0, 0);
  bool passedCorner = false;
  for (int k = 0; k < 20; ++k) {
    p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.25f, true);
    // On the straight, or on the diagonal out of the curve.
    const bool onStraight = std::fabs(p.z - 0.4f) < 1e-4f && p.x <= 1.5f + 1e-4f;
    const bool onDiagonal = std::fabs((p.x - 1.5f) - (p.z - 0.4f)) < 1e-4f && p.x >= 1.5f - 1e-4f;
    EXPECT_TRUE(onStraight || onDiagonal) << testing::PrintToString(p);
    passedCorner = passedCorner || engine::Distance(p, Rail(1, 0)) < 1e-4f;
  }
  EXPECT_TRUE(passedCorner) << "one step stops on every rail centre";
  ExpectNear(p, Rail(3, 2));
}

TEST_F(RailQueryTest, ASharpCornerNeedsADragBetweenItsTwoLegs) {
  stage_.Place({0, 0, 0}, Straight());
  stage_.Place({1, 0, 0}, Corner());  // left and up
  stage_.Place({1, 1, 0}, Straight(), 90);
  RailTilemap& rail = stage_.Build();
  Vector3 p = Rail(0, 0);
  // The way out is up, at a right angle to this drag, so the point waits in the corner. The next
  // drag, along (1, 0, 1), is 45 degrees from that leg and is accepted.
  for (int k = 0; k < 10; ++k) p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.25f, true);
  ExpectNear(p, Rail(1, 0));  // a drag along x stops in the corner
  for (int k = 0; k < 10; ++k) p = rail.GetLocationOnRail(p, {1, 0, 1}, 0.25f, true);
  ExpectNear(p, Rail(1, 1));
}

TEST_F(RailQueryTest, AtADeadEndThePointSlidesToItsRailCentreAndStays) {
  stage_.Place({0, 0, 0}, End());
  stage_.Place({1, 0, 0}, Straight());
  RailTilemap& rail = stage_.Build();
  // The buffer stop: nothing to the left.
  ExpectNear(rail.GetLocationOnRail(Rail(0, 0), {-1, 0, 0}, 0.3f, true), Rail(0, 0));
  // Off centre at the open end: straight back to the centre, by at most the speed.
  const Vector3 start = Rail(1, 0) + Vector3{0.2f, 0, 0.05f};
  const Vector3 first = rail.GetLocationOnRail(start, {1, 0, 0}, 0.1f, true);
  ExpectNear(first, start + (Rail(1, 0) - start).Normalized() * 0.1f);
  Vector3 p = first;
  // The start is 0.206 from the centre, so after the first 0.1 two more steps arrive and the
  // remaining ones must not leave it again.
  for (int k = 0; k < 5; ++k) p = rail.GetLocationOnRail(p, {1, 0, 0}, 0.1f, true);
  ExpectNear(p, Rail(1, 0));
}

TEST_F(RailQueryTest, MoveAlongXTriesStraightThenUpperThenLowerDiagonal) {
  stage_.Place({1, 1, 0}, Hub());
  stage_.Place({2, 1, 0}, Hub());
  stage_.Place({2, 2, 0}, Hub());
  stage_.Place({2, 0, 0}, Hub());
  RailTilemap& rail = stage_.Build();
  auto heading = [&] {
    return (rail.GetLocationOnRail(Rail(1, 1), {1, 0, 0}, 0.2f, true) - Rail(1, 1)).Normalized();
  };
  ExpectNear(heading(), {1, 0, 0});
  // The tile is removed after Build and the next heading already differs, so the query reads the
  // live tile map, not a copy made when building.
  stage_.map->SetTile({2, 1, 0}, nullptr);
  ExpectNear(heading(), Vector3{1, 0, 1}.Normalized());
  stage_.map->SetTile({2, 2, 0}, nullptr);
  ExpectNear(heading(), Vector3{1, 0, -1}.Normalized());
  stage_.map->SetTile({2, 0, 0}, nullptr);
  ExpectNear(rail.GetLocationOnRail(Rail(1, 1), {1, 0, 0}, 0.2f, true), Rail(1, 1));
}

TEST_F(RailQueryTest, APointOffTheSegmentFirstReachesItThenRunsAlong) {
  for (int x = 0; x < 3; ++x) stage_.Place({x, 0, 0}, Straight());
  RailTilemap& rail = stage_.Build();
  // 0.1 above the rail: 0.1 to reach it, 0.2 along it.
  ExpectNear(rail.GetLocationOnRail(Rail(0, 0) + Vector3{0, 0, 0.1f}, {1, 0, 0}, 0.3f, true),
             Rail(0, 0) + Vector3{0.2f, 0, 0});
  // Too slow to reach it: straight towards the segment.
  ExpectNear(rail.GetLocationOnRail(Rail(0, 0) + Vector3{0.3f, 0, 0.3f}, {1, 0, 0}, 0.1f, true),
             Rail(0, 0) + Vector3{0.3f, 0, 0.2f});
}

// At x = 0.9 the point is nearest to cell 0, so the step ends on the centre of cell 1 after 0.6;
// the unused 0.4 is not carried into the next cell.
TEST_F(RailQueryTest, OneStepNeverPassesTheNextRailCentre) {
  for (int x = 0; x < 3; ++x) stage_.Place({x, 0, 0}, Straight());
  RailTilemap& rail = stage_.Build();
  EXPECT_EQ(rail.GetLocationOnRail(Rail(0, 0) + Vector3{0.4f, 0, 0}, {1, 0, 0}, 1.0f, true),
            Rail(1, 0));
  // 0.05 short of the last centre.
  EXPECT_EQ(rail.GetLocationOnRail(Rail(2, 0) - Vector3{0.05f, 0, 0}, {1, 0, 0}, 1.0f, true),
            Rail(2, 0));
}

// The limit counts moves from cell to cell, so cell 3 is reached and 4 is not, and it holds
// backwards too. The row at y = 2 is just two cells away, but no straight leads up to it.
TEST_F(RailQueryTest, ReachabilityWithinThreeSteps) {
  for (int x = 0; x < 6; ++x) stage_.Place({x, 0, 0}, Straight());
  for (int x = 0; x < 6; ++x) stage_.Place({x, 2, 0}, Straight());
  RailTilemap& rail = stage_.Build();
  EXPECT_TRUE(rail.IsMovableLocation(Rail(0, 0), Rail(1, 0) + Vector3{0.2f, 0, 0}));
  EXPECT_TRUE(rail.IsMovableLocation(Rail(0, 0), Rail(3, 0)));
  EXPECT_FALSE(rail.IsMovableLocation(Rail(0, 0), Rail(4, 0)));
  EXPECT_FALSE(rail.IsMovableLocation(Rail(1, 0), Rail(1, 2))) << "a parallel rail";
  EXPECT_TRUE(rail.IsMovableLocation(Rail(4, 0), Rail(2, 0)));
}

TEST_F(RailQueryTest, MovableLocationsAreTheBranchesAhead) {
  for (int x = 0; x < 3; ++x) stage_.Place({x, 0, 0}, Straight());
  stage_.Place({3, 0, 0}, JunctionLeft());
  RailTilemap& rail = stage_.Build();
  const std::vector<Vector3> straight = rail.GetMovableLocation(Rail(1, 0), {1, 0, 0.3f}, 2.0f);
  ASSERT_EQ(straight.size(), 1u);
  ExpectNear(straight[0], Rail(3, 0));
  // Cells (4, 0) and (4, 1) hold no tile: the answers come from the exits of the tile under the
  // point, whether or not rail follows. The distance scales the cell step, so 1.0 gives a whole
  // diagonal cell, not a length of 1.0.
  const std::vector<Vector3> fork = rail.GetMovableLocation(Rail(3, 0), {1, 0, 0}, 1.0f);
  ASSERT_EQ(fork.size(), 2u);
  ExpectNear(fork[0], Rail(4, 0));
  ExpectNear(fork[1], Rail(4, 1));
  EXPECT_EQ(rail.GetMovableLocation(Rail(3, 0), {-1, 0, 0}, 1.0f).size(), 1u);
  // Up is at a right angle to the straight branch and the stem, which leaves the diagonal as the
  // one exit ahead.
  EXPECT_EQ(rail.GetMovableLocation(Rail(3, 0), {0, 0, 1}, 1.0f).size(), 1u);
  EXPECT_TRUE(rail.GetMovableLocation(Rail(5, 3), {1, 0, 0}, 1.0f).empty());
}

}  // namespace
}  // namespace game
