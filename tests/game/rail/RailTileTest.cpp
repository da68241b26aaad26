/*
 * Checks how a rail tile answers which neighbours it connects to, for its own layout and for the
 * quarter turns. Most tests build a tile with a single marked rule entry and query the offsets
 * around it, so a wrong index shows up as a missing or extra connection. The rotation lookup is
 * tested twice, once against hand-written cases and once against plain geometry. The last test
 * covers what a tile map draws for such a tile.
 */
#include "game/rail/RailTile.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/tilemap/Tilemap.h"
#include "support/CaseName.h"
#include "tests/engine/math/MathPrinters.h"

namespace game {
namespace {

using engine::Vector3Int;
using Neighbor = RailTile::Neighbor;

// The unrotated offset of each neighbour index.
constexpr Vector3Int kOffsets[RailTile::NeighborCount] = {
    {-1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0},
};

// A tile whose rule has `kind` at exactly one index.
std::shared_ptr<RailTile> TileWith(int index, Neighbor kind = Neighbor::This) {
  // The entries not set here keep their default, DontCare, which is what lets the rotation tests
  // expect the other offsets to miss.
  auto tile = std::make_shared<RailTile>("probe");
  RailTile::TilingRule rule;
  rule.m_Neighbors[static_cast<size_t>(index)] = kind;
  tile->m_TilingRules.push_back(rule);
  return tile;
}

// Turns an offset counter-clockwise in the tile plane (x right, y up).
Vector3Int TurnCounterClockwise(Vector3Int v, int degrees) {
  // One quarter turn maps (x, y) to (-y, x), so (1, 1) becomes (-1, 1). Meant for 0 and positive
  // multiples of 90; the integer division drops any remainder.
  for (int i = 0; i < degrees / 90; ++i) v = {-v.y, v.x, 0};
  return v;
}

// The eight entries skip the centre cell, so right follows left directly as index 4. The centre
// itself shares index 3 with left.
TEST(RailTileTest, NeighborIndexFollowsReadingOrderWithTheCentreFolded) {
  for (int i = 0; i < RailTile::NeighborCount; ++i) {
    EXPECT_EQ(RailTile::NeighborIndex(kOffsets[i]), i) << testing::PrintToString(kOffsets[i]);
  }
  EXPECT_EQ(RailTile::NeighborIndex({0, 0, 0}), 3);
  EXPECT_EQ(RailTile::NeighborIndex({1, 0, 7}), 4) << "z is ignored";
}

// With no rule to read, lookups must fall back to DontCare instead of touching the first element
// of an empty list.
TEST(RailTileTest, EmptyRuleListConnectsNowhere) {
  RailTile tile("empty");
  for (const Vector3Int& offset : kOffsets) {
    EXPECT_EQ(tile.GetNeighborType(offset, 0), Neighbor::DontCare);
    EXPECT_FALSE(tile.IsMovable(offset, 90));
  }
  EXPECT_FALSE(tile.IsJunctionTile());
}

TEST(RailTileTest, OnlyTheFirstRuleCounts) {
  auto tile = TileWith(4);
  RailTile::TilingRule second;
  // Filled with junctions so that any lookup reaching the second rule would change one of the
  // results below.
  second.m_Neighbors.fill(Neighbor::Junction);
  tile->m_TilingRules.push_back(second);
  EXPECT_TRUE(tile->IsMovable({1, 0, 0}, 0));
  EXPECT_FALSE(tile->IsMovable({-1, 0, 0}, 0));
  EXPECT_EQ(tile->GetNeighborType({0, 1, 0}, 0), Neighbor::DontCare);
  EXPECT_FALSE(tile->IsJunctionTile());
}

struct RotatedCase {
  const char* name;
  int angle;
  Vector3Int worldOffset;
  int ruleIndex;  // the entry the lookup must read
};

void PrintTo(const RotatedCase& c, std::ostream* os) { *os << c.name; }

class RailTileRotationTest : public testing::TestWithParam<RotatedCase> {};

TEST_P(RailTileRotationTest, ReadsTheRuleEntryOfTheTurnedTile) {
  const RotatedCase& c = GetParam();
  const auto tile = TileWith(c.ruleIndex);
  EXPECT_EQ(tile->GetNeighborType(c.worldOffset, c.angle), Neighbor::This);
  // Every other world offset misses that entry.
  for (const Vector3Int& other : kOffsets) {
    if (other == c.worldOffset) continue;
    EXPECT_EQ(tile->GetNeighborType(other, c.angle), Neighbor::DontCare)
        << "offset " << testing::PrintToString(other);
  }
}

// Turned by 90 degrees, the side of the tile that pointed down, (0, -1), now faces (1, 0), so
// asking for world right reads entry 6. Angles are matched exactly: 89, -90 and 360 all read the
// unrotated table, so callers must normalise before asking.
INSTANTIATE_TEST_SUITE_P(
    Angles, RailTileRotationTest,
    testing::Values(RotatedCase{"Unrotated", 0, {1, 0, 0}, 4},
                    RotatedCase{"Turned90WorldRightIsDown", 90, {1, 0, 0}, 6},
                    RotatedCase{"Turned90WorldUpIsRight", 90, {0, 1, 0}, 4},
                    RotatedCase{"Turned180WorldLeftIsRight", 180, {-1, 0, 0}, 4},
                    RotatedCase{"Turned270WorldUpIsLeft", 270, {0, 1, 0}, 3},
                    RotatedCase{"JustShortOf90ReadsUnrotated", 89, {1, 0, 0}, 4},
                    RotatedCase{"Minus90ReadsUnrotated", -90, {1, 0, 0}, 4},  // only 90, 180, 270
                    RotatedCase{"Turned360ReadsUnrotated", 360, {1, 1, 0}, 2}),
    ::test::ByName);

// Compares the lookup with geometry for all 24 pairs of entry and quarter turn. Entry 2 at 90
// degrees, for example, starts at (1, 1) and must be found at (-1, 1).
TEST(RailTileTest, RotationTableTurnsTheTileCounterClockwise) {
  for (int angle : {90, 180, 270}) {
    for (int index = 0; index < RailTile::NeighborCount; ++index) {
      const auto tile = TileWith(index);
      const Vector3Int world = TurnCounterClockwise(kOffsets[index], angle);
      EXPECT_TRUE(tile->IsMovable(world, angle))
          << "rule entry " << index << " at " << angle << " should face "
          << testing::PrintToString(world);
    }
  }
}

TEST(RailTileTest, CentreOffsetIsLookedUpAsLeft) {
  for (int angle : {0, 90, 180, 270}) {
    // Marks whichever entry world left reads at this angle. At 90 degrees that is entry 1, since
    // the tile's upper side then faces left.
    const auto tile = TileWith(RailTile::GetRotatedIndex(3, angle));
    EXPECT_TRUE(tile->IsMovable({0, 0, 0}, angle)) << angle;
    EXPECT_EQ(tile->GetNeighborType({0, 0, 0}, angle), tile->GetNeighborType({-1, 0, 0}, angle));
  }
}

TEST(RailTileTest, JunctionEntriesAreMovableAndMakeAJunctionTile) {
  const auto tile = TileWith(2, Neighbor::Junction);
  EXPECT_TRUE(tile->IsMovable({1, 1, 0}, 0));
  EXPECT_EQ(tile->GetNeighborType({1, 1, 0}, 0), Neighbor::Junction);
  EXPECT_TRUE(tile->IsJunctionTile());
  // A plain connection in the same place does not count, so the junction test depends on the kind
  // and not on the position.
  EXPECT_FALSE(TileWith(2, Neighbor::This)->IsJunctionTile());
}

TEST(RailTileTest, OffsetsBeyondTheNeighboursAreNotConnected) {
  // Entry 0 is marked so that clamping the offset above the upper left corner to the first entry
  // would be noticed. The second query goes through the rotated lookup.
  const auto tile = TileWith(0);
  EXPECT_EQ(tile->GetNeighborType({-1, 2, 0}, 0), Neighbor::DontCare);
  EXPECT_EQ(tile->GetNeighborType({5, -5, 0}, 90), Neighbor::DontCare);
}

TEST(RailTileTest, DrawsItsDefaultSpriteWithThePlainTileSettings) {
  engine::World world;
  auto& map = world.CreateGameObject("RailTile").AddComponent<engine::Tilemap>();
  auto tile = std::make_shared<RailTile>("straight");
  // Both sprites are set to show which one wins: the map draws m_DefaultSprite, while the colour
  // still comes from the base tile settings.
  tile->SetSprite("base-sprite");
  tile->SetColor(engine::Color::Red());
  tile->m_DefaultSprite = "rail_straight";
  map.SetTile({2, 3, 0}, tile);
  EXPECT_EQ(map.GetSprite({2, 3, 0}), "rail_straight");
  EXPECT_EQ(map.GetColor({2, 3, 0}), engine::Color::Red());
  EXPECT_EQ(map.GetTileFlags({2, 3, 0}), engine::TileFlags::LockColor);
  // Compares pointers: the map hands back the very tile it was given, so cells can share one tile
  // object.
  EXPECT_EQ(map.GetTile<RailTile>({2, 3, 0}), tile);
}

}  // namespace
}  // namespace game
