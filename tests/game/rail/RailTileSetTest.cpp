/*
 * Checks how rail tile sets are parsed from JSON, how a world's library caches the loaded set, and
 * whether the set in the content folder makes a usable railway. The parser tests work on inline
 * text and match error fragments. The shipped set tests load the real file, lay pairs of connected
 * pieces on a small stage and drive a point from one centre to the other and back. A change to the
 * tile file alone can therefore make the later tests fail.
 */
#include "game/rail/RailTileSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "game/rail/RailTileLibrary.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game {
namespace {

using namespace rail_test;
using Neighbor = RailTile::Neighbor;

// Parse receives its text directly; this name is passed along so that messages can cite it.
constexpr const char* kFile = "rail/tiles.json";

// Wraps a single entry in the outer list, which makes it "tile 1" in messages.
std::string OneTile(const std::string& entry) { return R"({"tiles": [)" + entry + "]}"; }

// Index 2 of the list is the upper right neighbour and index 3 the left one, so Fork's third and
// fourth kinds are read back at offsets (1, 1) and (-1, 0). An unknown name gives an empty pointer
// from Find, and Names keeps the order of the file.
TEST(RailTileSetTest, ReadsNamesSpritesAndNeighbourKinds) {
  auto set = RailTileSet::Parse(R"({"tiles": [
    {"name": "Straight", "sprite": "rail_straight", "neighbors":
      ["DontCare", "DontCare", "DontCare", "This", "This", "DontCare", "DontCare", "DontCare"]},
    {"name": "Fork", "sprite": "rail_fork", "neighbors":
      ["DontCare", "DontCare", "Junction", "This", "Junction", "DontCare", "DontCare", "DontCare"]}
  ]})",
                                kFile);
  ASSERT_TRUE(set) << set.ErrorMessage();
  ASSERT_EQ(set->Tiles().size(), 2u);
  auto fork = set->Find("Fork");
  ASSERT_TRUE(fork);
  EXPECT_EQ(fork->Name(), "Fork");
  EXPECT_EQ(fork->m_DefaultSprite, "rail_fork");
  EXPECT_EQ(fork->GetNeighborType({1, 1, 0}, 0), Neighbor::Junction);
  EXPECT_EQ(fork->GetNeighborType({-1, 0, 0}, 0), Neighbor::This);
  EXPECT_TRUE(fork->IsJunctionTile());
  EXPECT_FALSE(set->Find("Missing"));
  EXPECT_EQ(set->Names(), "Straight, Fork");
}

struct BadSet {
  const char* name;
  std::string text;
  std::vector<std::string> fragments;  // all must appear in the message
};

void PrintTo(const BadSet& c, std::ostream* os) { *os << c.name; }

class RailTileSetErrorTest : public testing::TestWithParam<BadSet> {};

TEST_P(RailTileSetErrorTest, NamesTheFileTheTileAndTheEntry) {
  auto set = RailTileSet::Parse(GetParam().text, kFile);
  ASSERT_FALSE(set);
  for (const std::string& fragment : GetParam().fragments) {
    EXPECT_NE(set.ErrorMessage().find(fragment), std::string::npos)
        << "'" << fragment << "' missing in: " << set.ErrorMessage();
  }
}

// A valid neighbour list, so that a case using it fails for its own defect and not for its
// neighbours.
const std::string kEight =
    R"(["DontCare", "DontCare", "DontCare", "This", "This", "DontCare", "DontCare", "DontCare"])";

INSTANTIATE_TEST_SUITE_P(
    Files, RailTileSetErrorTest,
    testing::Values(
        BadSet{"UnknownKind",
               OneTile(R"({"name": "Bent", "sprite": "s", "neighbors":
                 ["DontCare", "DontCare", "DontCare", "This", "DontCare", "Thsi", "DontCare", "DontCare"]})"),
               {kFile, "tile 1 ('Bent')", "neighbors[5]", "\"Thsi\""}},
        BadSet{"SevenKinds",
               OneTile(R"({"name": "Short", "sprite": "s", "neighbors":
                 ["DontCare", "DontCare", "DontCare", "This", "This", "DontCare", "DontCare"]})"),
               {kFile, "'Short'", "8 kinds"}},
        BadSet{"TwiceTheName",
               R"({"tiles": [{"name": "A", "sprite": "s", "neighbors": )" + kEight +
                   R"(}, {"name": "A", "sprite": "s", "neighbors": )" + kEight + "}]}",
               {"tile 2 ('A')", "twice"}},
        BadSet{"NoName",
               OneTile(R"({"sprite": "s", "neighbors": )" + kEight + "}"),
               {"tile 1", "\"name\""}},
        BadSet{"NoSprite",
               OneTile(R"({"name": "A", "neighbors": )" + kEight + "}"),
               {"'A'", "\"sprite\""}},
        BadSet{"UnknownKey",
               OneTile(R"({"name": "A", "sprite": "s", "colour": 1, "neighbors": )" + kEight + "}"),
               {"'A'", "unknown key 'colour'"}},
        BadSet{"NotAList", R"({"tiles": {}})", {kFile, "{\"tiles\": [...]}"}},
        BadSet{"Malformed", "{\"tiles\": [\n  {\"name\": }\n]}", {"rail/tiles.json:2:"}}),
    [](const testing::TestParamInfo<BadSet>& info) { return info.param.name; });

TEST(RailTileLibraryTest, ReadsTheShippedSetOnceAndKeepsAFailure) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto& library = world.Service<RailTileLibrary>();
  const auto& loaded = library.Get();
  ASSERT_TRUE(loaded) << loaded.ErrorMessage();
  // Get returns a reference to a stored result, so equal addresses show that the second call did
  // not build a new one. The next check compares shared pointers, that is, the identity of the set
  // and not its contents.
  EXPECT_EQ(&library.Get(), &loaded);
  EXPECT_EQ(library.Get().Value(), loaded.Value());

  // A second world has its own library, so the set loaded above cannot hide the missing file. The
  // tests folder serves as a root without rail/tiles.json.
  engine::World empty;
  empty.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/tests");
  const auto& missing = empty.Service<RailTileLibrary>().Get();
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.ErrorMessage().find("rail/tiles.json"), std::string::npos)
      << missing.ErrorMessage();
}

// --- the shipped tile set, every piece at every rotation

std::shared_ptr<const RailTileSet> ShippedTiles() {
  // This world ends with the function, and the result reference with it. The returned shared
  // pointer keeps the set alive. On failure an empty set is returned, so callers can dereference
  // it without a check.
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  const auto& loaded = world.Service<RailTileLibrary>().Get();
  EXPECT_TRUE(loaded) << loaded.ErrorMessage();
  return loaded ? loaded.Value() : std::make_shared<const RailTileSet>();
}

TEST(ShippedRailTilesTest, HasEveryPieceALevelNeeds) {
  const auto tiles = ShippedTiles();
  for (const char* name : {"Straight", "Diagonal", "CurveLeft", "CurveRight", "Corner", "End",
                           "JunctionLeft", "JunctionRight", "JunctionDiagonal"}) {
    EXPECT_TRUE(tiles->Find(name)) << name;
  }
  for (const auto& tile : tiles->Tiles()) {
    if (!tile->IsJunctionTile()) continue;
    // A junction starts on the branch along its own +x axis, so one must be there.
    EXPECT_EQ(tile->GetNeighborType({1, 0, 0}, 0), Neighbor::Junction) << tile->Name();
    // The through side must lie opposite the starting branch, either straight left or lower left.
    EXPECT_TRUE(tile->GetNeighborType({-1, 0, 0}, 0) == Neighbor::This ||
                tile->GetNeighborType({-1, -1, 0}, 0) == Neighbor::This)
        << tile->Name() << " needs a through direction";
  }
}

constexpr int kRotations[] = {0, 90, 180, 270};

// Drives a point from one rail centre towards a neighbour's with steps of 0.2.
Vector3 DriveTowards(RailTilemap& rail, Vector3 from, Vector3 to) {
  // Twelve steps cover up to 2.4, while neighbouring centres are 1 apart, or about 1.41 on a
  // diagonal. The spare steps matter: once the point arrives, the direction becomes zero and
  // further calls must leave it where it is.
  for (int i = 0; i < 12; ++i) from = rail.GetLocationOnRail(from, to - from, 0.2f, false);
  return from;
}

TEST(ShippedRailTilesTest, EveryConnectionAtEveryRotationIsAnsweredAndDrivable) {
  const auto tiles = ShippedTiles();
  RailStage stage;
  // The rail is built once over an empty map and the tiles are swapped underneath it, so each
  // drive depends on lookups seeing the current map.
  RailTilemap& rail = stage.Build(false);
  // Away from the edge of the stage, so all eight neighbours (x 3 to 5, y 1 to 3) are inside the
  // camera view too.
  const Vector3Int here{4, 2, 0};
  int drives = 0;
  for (const auto& piece : tiles->Tiles()) {
    for (int rotation : kRotations) {
      for (const Vector3Int& d : RailTilemap::checkDirections) {
        if (!piece->IsMovable(d, rotation)) continue;
        SCOPED_TRACE(piece->Name() + " at " + std::to_string(rotation) + " towards (" +
                     std::to_string(d.x) + ", " + std::to_string(d.y) + ")");
        int answers = 0;
        for (const auto& other : tiles->Tiles()) {
          for (int otherRotation : kRotations) {
            // A neighbour answers when it connects in the opposite direction: for d = (1, 0) it
            // must be movable towards (-1, 0).
            if (!other->IsMovable(-d, otherRotation)) continue;
            ++answers;
            // Removes the previous pair, whose neighbour may have been in another direction and
            // would offer the point a second way out.
            stage.map->ClearAllTiles();
            stage.Place(here, piece, rotation);
            stage.Place(here + d, other, otherRotation);
            const Vector3 start = Rail(here.x, here.y);
            const Vector3 goal = Rail(here.x + d.x, here.y + d.y);
            const Vector3 there = DriveTowards(rail, start, goal);
            // Fatal, because the drive back starts from this point and would mean nothing if the
            // way out had failed.
            ASSERT_EQ(there, goal) << "out to " << other->Name() << " at " << otherRotation;
            ASSERT_EQ(DriveTowards(rail, there, start), start)
                << "back from " << other->Name() << " at " << otherRotation;
            ++drives;
          }
        }
        EXPECT_GT(answers, 0) << "no shipped piece answers this connection";
      }
    }
  }
  // Guards against passing without work: with an empty tile set the loops above would run no
  // checks at all.
  EXPECT_GT(drives, 500);
}

TEST(ShippedRailTilesTest, ARoundTripFailsWhereTheNeighbourDoesNotAnswer) {
  // Why the table drives back: a diagonal leads onto a straight that does not lead back.
  const auto tiles = ShippedTiles();
  RailStage stage;
  RailTilemap& rail = stage.Build(false);
  stage.Place({4, 2, 0}, tiles->Find("Straight"));
  stage.Place({5, 3, 0}, tiles->Find("Diagonal"));
  const Vector3 there = DriveTowards(rail, Rail(5, 3), Rail(4, 2));
  EXPECT_EQ(there, Rail(4, 2));
  // A blocked drive shows up as no movement, not as an error: the point stays at (4.5, 0, 2.4)
  // through all twelve steps.
  EXPECT_EQ(DriveTowards(rail, there, Rail(5, 3)), Rail(4, 2));
}

}  // namespace
}  // namespace game
