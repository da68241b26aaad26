// The shipped test stage (content/rail/RailTestStage.scene.json): a loop with two sidings
// and a spur, two junctions inside the playable area and one outside it, on a wide screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/audio/ResourceLoader.h"
#include "game/rail/RailComponents.h"
#include "game/rail/RailTilemap.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game {
namespace {

using namespace rail_test;

// Relative to the content root that SetUp gives to the locator.
constexpr const char* kStage = "rail/RailTestStage.scene.json";

class RailTestStageTest : public testing::Test {
 protected:
  void SetUp() override {
    // Wider than 16:9, so the columns at the left and right edges fall outside the playable area.
    // The size has to be set before the steps below, in which the rails are set up.
    world_.Service<engine::Screen>().SetSize(2400, 1080);
    world_.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
    // The order matters from here on: component types and asset manifest come first, then the
    // scene is parsed and instantiated with them.
    RegisterRailComponents(world_.Service<engine::ComponentRegistry>());
    auto& assets = world_.Service<engine::AssetRegistry>();
    const engine::Status manifest = assets.LoadManifest("assets.json");
    ASSERT_TRUE(manifest) << manifest.ErrorMessage();
    ResourceLoader::Create();
    auto text = world_.Service<engine::ContentLocator>().ReadText(kStage);
    ASSERT_TRUE(text) << text.ErrorMessage();
    const auto content = engine::ContentContext::Of(world_);
    auto document = engine::SceneFile::Load(text.Value(), kStage, content);
    ASSERT_TRUE(document) << document.ErrorMessage();
    auto roots =
        engine::SceneFile::Instantiate(document.Value(), world_, world_.ActiveScene(), content);
    ASSERT_TRUE(roots) << roots.ErrorMessage();
    // The map is found by its tag after instantiation. The world owns it, so the pointer is good
    // for as long as world_ lives.
    rail_ = world_.FindWithTag(RailTilemap::kTag)->GetComponent<RailTilemap>();
    ASSERT_NE(rail_, nullptr);
    world_.Step();  // construction
    world_.Step();  // markers
  }

  // Drives a point from a rail centre the way a drag along the track does: every step
  // heads for the next rail centre ahead, taking the selected branch at a junction.
  // Returns the cells reached, stopping where the way is closed or after `maxCells`.
  std::vector<Vector3Int> Follow(Vector3Int start, Vector3Int cameFrom, size_t maxCells) {
    std::vector<Vector3Int> cells;
    Vector3 p = Centre(start);
    // The cell just left is excluded from the ways ahead, so `cameFrom` decides the direction of
    // the first move.
    Vector3Int previous = cameFrom;
    Vector3Int current = start;
    while (cells.size() < maxCells) {
      // The tile is dereferenced below, so `start` must be a rail cell.
      const TileParam t = rail_->GetUnderTile(p);
      std::vector<Vector3Int> ways;
      for (const Vector3Int& d : RailTilemap::checkDirections) {
        // Keeps the ways the rotated tile allows except the one back. An ordinary piece leaves
        // one, a junction two and a buffer stop none, which ends the walk.
        if (t.tile->IsMovable(d, t.angle) && current + d != previous) ways.push_back(d);
      }
      if (ways.empty()) break;
      Vector3Int d = ways.front();
      // The stem lies at current + thisDir. Coming from there, the two remaining ways are the
      // branches and the selected one is taken; coming from a branch, the walk leaves by the stem,
      // whichever branch is selected.
      if (const JunctionParam* j = rail_->FindJunctionParam(current); j && ways.size() > 1) {
        // In from the stem: out along the selected branch; in from a branch: out the stem.
        d = previous == current + j->thisDir ? j->movableDir : j->thisDir;
      }
      const Vector3 target = Centre(current + d);
      // Ten moves of up to 0.3 allow 3 units of travel. The last move is shortened to the
      // remaining distance so that it does not run past the centre.
      for (int i = 0; i < 10 && p != target; ++i) {
        const Vector3 toTarget = target - p;
        p = rail_->GetLocationOnRail(p, toTarget, std::min(0.3f, toTarget.Magnitude()), true);
      }
      // The point was held back, as at a closed edge, so the cell ahead is not counted as reached.
      if (p != target) break;
      previous = current;
      current = current + d;
      cells.push_back(current);
    }
    return cells;
  }

  // Follow uses this same point of a cell for its start, its targets and its arrival check, so a
  // change here moves all three together.
  Vector3 Centre(Vector3Int cell) const {
    return rail_->GetTilemap()->LocalToWorld(ToVector3(cell) + Vector3{0.5f, 0.4f, 0.0f});
  }

  engine::World world_;
  RailTilemap* rail_ = nullptr;
};

TEST_F(RailTestStageTest, TheEdgesOfAWideScreenAreOutsideThePlayableArea) {
  const std::vector<Vector3Int> outside = {{1, 1, 0},  {17, 1, 0}, {1, 2, 0},  {17, 2, 0},
                                           {1, 3, 0},  {17, 3, 0}, {1, 4, 0},  {17, 4, 0},
                                           {18, 4, 0}, {1, 5, 0},  {17, 5, 0}, {18, 5, 0}};
  // Vector equality includes the order: row by row upwards, and by x within a row.
  EXPECT_EQ(rail_->OutsideTiles(), outside);
  // With the 12 cells outside this makes 54, the same total as the 48 two-way pieces, 3 buffer
  // stops and 3 junctions counted in the connection test. The 45 marker sets below are these 42
  // and the 3 junctions.
  EXPECT_EQ(rail_->RailParams().size(), 42u);
  ASSERT_EQ(rail_->JunctionParams().size(), 3u);
  for (const Vector3Int& cell : outside) {
    // Cells outside the area are dimmed to an alpha of 0.3.
    EXPECT_FLOAT_EQ(rail_->GetTilemap()->GetColor(cell).a, 0.3f);
  }
  EXPECT_TRUE(rail_->IsSetupedRail());
  EXPECT_TRUE(rail_->IsSetupedJunction());
  // One marker set per inside rail cell and one arrow set per junction.
  EXPECT_EQ(world_.Find("Sets")->GetTransform().ChildCount(), 45);
}

// The second junction starts along -1 in x, so the starting direction follows the way the piece is
// turned. For the third, stem and selected branch are opposite: in from below and straight on
// upwards.
TEST_F(RailTestStageTest, JunctionsStartAlongTheirOwnX) {
  EXPECT_EQ(rail_->FindJunctionParam({5, 0, 0})->movableDir, (Vector3Int{1, 0, 0}));
  EXPECT_EQ(rail_->FindJunctionParam({12, 6, 0})->movableDir, (Vector3Int{-1, 0, 0}));
  const JunctionParam* outside = rail_->FindJunctionParam({17, 3, 0});
  EXPECT_EQ(outside->movableDir, (Vector3Int{0, 1, 0}));
  EXPECT_EQ(outside->thisDir, (Vector3Int{0, -1, 0}));
  EXPECT_TRUE(outside->arrowSprite0);
}

// A rail that leads into a neighbour without a matching opening would stop a train in one
// direction only. The test therefore asks every cell about each of its openings.
TEST_F(RailTestStageTest, EveryRailConnectionIsAnsweredByItsNeighbour) {
  const engine::Tilemap& map = *rail_->GetTilemap();
  int connections = 0;
  for (const Vector3Int& cell : map.OccupiedCells()) {
    const TileParam here = rail_->GetUnderTile(Centre(cell));
    ASSERT_TRUE(here.tile);
    for (const Vector3Int& d : RailTilemap::checkDirections) {
      if (!here.tile->IsMovable(d, here.angle)) continue;
      ++connections;
      const TileParam there = rail_->GetUnderTile(Centre(cell + d));
      // Fatal, because the next check dereferences the neighbour's tile.
      ASSERT_TRUE(there.tile) << "nothing at " << testing::PrintToString(cell + d);
      EXPECT_TRUE(there.tile->IsMovable(-d, there.angle))
          << testing::PrintToString(cell + d) << " does not answer "
          << testing::PrintToString(cell);
    }
  }
  // Each link is counted once from either end: 96 + 3 + 9 = 108, which is 54 links.
  EXPECT_EQ(connections, 48 * 2 + 3 + 3 * 3);  // two-way pieces, buffer stops, junctions
}

TEST_F(RailTestStageTest, TheLoopIsClosedAtTheEdgesUntilTheStageOpensThem) {
  // Coming from {9, 0, 0} sends the walk west. The limit of 50 is well above the number of cells
  // it can reach, so the closed edge is what ends it.
  const std::vector<Vector3Int> west = Follow({8, 0, 0}, {9, 0, 0}, 50);
  ASSERT_FALSE(west.empty());
  EXPECT_EQ(west.back(), (Vector3Int{2, 0, 0})) << "stops before the dimmed corner";

  // Opens the cells outside the area; the same walk can then go all the way round.
  rail_->MovableOutside();
  const std::vector<Vector3Int> loop = Follow({8, 0, 0}, {9, 0, 0}, 100);
  // The limit of 100 allows more than one lap, so the first return to the start is the one
  // searched for.
  const auto home = std::find(loop.begin(), loop.end(), Vector3Int{8, 0, 0});
  ASSERT_NE(home, loop.end()) << "the loop closes";
  // The start is not in the list, so the index plus one is the number of moves in a lap.
  EXPECT_EQ(home - loop.begin() + 1, 40);
}

TEST_F(RailTestStageTest, TheJunctionSendsATrainOntoTheSidingWhenSwitched) {
  // Four moves from x 3 reach x 7, straight over the junction at x 5 while it is not switched.
  const std::vector<Vector3Int> through = Follow({3, 0, 0}, {2, 0, 0}, 4);
  EXPECT_EQ(through.back(), (Vector3Int{7, 0, 0}));

  rail_->SwitchJunctionMovableDir(Centre({5, 0, 0}));
  // The walk ends after 8 of the 20 cells allowed: a buffer stop has no way on except back.
  const std::vector<Vector3Int> siding = Follow({3, 0, 0}, {2, 0, 0}, 20);
  ASSERT_FALSE(siding.empty());
  EXPECT_EQ(siding.back(), (Vector3Int{11, 2, 0})) << "up to the buffer stop";
  EXPECT_EQ(siding.size(), 8u);

  // Back out of the siding and through the junction's stem.
  const std::vector<Vector3Int> back = Follow({11, 2, 0}, {12, 2, 0}, 8);
  EXPECT_EQ(back.back(), (Vector3Int{3, 0, 0}));
}

TEST_F(RailTestStageTest, ComingOffTheSidingTurnsTheOtherJunction) {
  // The upper siding joins the top straight at (12, 6) from its diverging branch.
  ASSERT_EQ(rail_->FindJunctionParam({12, 6, 0})->movableDir, (Vector3Int{-1, 0, 0}));
  // Seven moves lead from x 6 to x 13, the last one out of the junction by its stem at {13, 6, 0}.
  const std::vector<Vector3Int> out = Follow({6, 4, 0}, {5, 4, 0}, 7);
  EXPECT_EQ(out.back(), (Vector3Int{13, 6, 0}));
  // Nothing switched the junction by hand. Passing through from the branch turned it to {-1, -1,
  // 0}, back towards the siding the train came from.
  EXPECT_EQ(rail_->FindJunctionParam({12, 6, 0})->movableDir, (Vector3Int{-1, -1, 0}));
}

}  // namespace
}  // namespace game
