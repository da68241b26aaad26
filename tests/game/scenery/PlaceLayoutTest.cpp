/*
 * Lays out random scenery around a loop of rails and checks the geometry of the result. LayPlace
 * takes a place, a seed, the visible area and two lists of occupied cells, rails first and stage
 * objects second, and returns pieces and perhaps a water shape. The tests measure distances from
 * pieces and shore points to those cells. Height matters as well: under a perspective eye, a tall
 * piece hides ground further out than its foot.
 */
#include "game/scenery/PlaceLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

using engine::Vector2Int;
using engine::Vector3;

// A loop of rails round the middle of a 16 x 9 picture, seen from 10 above its centre.
std::vector<Vector2Int> Loop() {
  // Cells are (x, z), with z held in the y member. The side columns run from z 3 to 5 only,
  // because the rows at 2 and 6 already hold the corners; that makes 26 distinct cells.
  std::vector<Vector2Int> cells;
  for (int x = 3; x <= 12; ++x) cells.push_back({x, 2}), cells.push_back({x, 6});
  for (int z = 3; z <= 5; ++z) cells.push_back({3, z}), cells.push_back({12, z});
  return cells;
}

PlaceArea Area() {
  PlaceArea area;
  area.design = {0.0f, 0.0f, 16.0f, 9.0f};
  area.eye = {8.0f, 10.0f, 4.5f};
  return area;
}

PieceRule Rule(PieceKind kind, float density, float minSize, float maxSize) {
  PieceRule rule;
  rule.kind = kind;
  rule.density = density;
  rule.minSize = minSize;
  rule.maxSize = maxSize;
  rule.colors = {engine::Color::White(), engine::Color::Black()};
  return rule;
}

// Busy: tall trees and big hills everywhere they may go, a lake and its waves.
Place Busy() {
  // The high densities crowd the free ground, so a spacing rule that fails is likely to show up in
  // some piece.
  Place place;
  place.name = "Busy";
  place.pieces = {Rule(PieceKind::Hill, 0.5f, 2.0f, 3.0f), Rule(PieceKind::Pine, 0.9f, 0.8f, 1.2f),
                  Rule(PieceKind::Tree, 0.9f, 0.8f, 1.3f), Rule(PieceKind::Wave, 0.8f, 0.6f, 1.0f),
                  Rule(PieceKind::Moon, 1.0f, 1.0f, 1.0f)};
  WaterRule water;
  water.side = WaterRule::Side::Bottom;
  water.depth = 3.0f;
  place.water = water;
  return place;
}

// The distance from a point to a cell's square.
float ToCell(float x, float z, Vector2Int c) {
  // A cell covers the square from c to c + 1. For the point (5.5, 4) and cell (3, 2), dx is 5.5 -
  // 4 = 1.5 and dz is 4 - 3 = 1, about 1.8 in all. A point inside the square gives 0.
  const float dx = std::max({static_cast<float>(c.x) - x, 0.0f, x - static_cast<float>(c.x + 1)});
  const float dz = std::max({static_cast<float>(c.y) - z, 0.0f, z - static_cast<float>(c.y + 1)});
  return std::sqrt(dx * dx + dz * dz);
}

TEST(PlaceLayoutTest, NoPieceCoversARailCellOnTheGroundOrWhereItsTopShows) {
  const std::vector<Vector2Int> rails = Loop();
  const PlaceArea area = Area();
  for (std::uint32_t seed : {0u, 1u, 205u, 907u}) {
    const PlaceLayout layout = LayPlace(Busy(), seed, area, {rails, {}});
    // Guards the loops below, which would pass without checking anything if the layout were empty.
    ASSERT_GT(layout.pieces.size(), 20u) << "seed " << seed;
    for (const PlacedPiece& p : layout.pieces) {
      const float r = p.size * 0.5f;
      const float h = PieceHeight(p.kind, p.size);
      // Extends the line from the eye through the piece's top down to the ground. With the eye at
      // 10 and a top at 2 the factor is 10 / 8 = 1.25, so a top 4 units sideways from the eye
      // covers ground 5 units away. The radius grows by the same factor. The piece must be lower
      // than the eye.
      const float stretch = area.eye.y / (area.eye.y - h);
      const Vector3 top = area.eye + (Vector3{p.position.x, h, p.position.z} - area.eye) * stretch;
      for (const Vector2Int& cell : rails) {
        EXPECT_GT(ToCell(p.position.x, p.position.z, cell), r) << "seed " << seed;
        EXPECT_GT(ToCell(top.x, top.z, cell), r * stretch) << "seed " << seed;
      }
    }
  }
}

TEST(PlaceLayoutTest, TheSameStageLaysTheSamePiecesAndAnotherStageOthers) {
  const PlaceLayout a = LayPlace(Busy(), 205, Area(), {Loop(), {}});
  const PlaceLayout b = LayPlace(Busy(), 205, Area(), {Loop(), {}});
  const PlaceLayout c = LayPlace(Busy(), 206, Area(), {Loop(), {}});
  ASSERT_EQ(a.pieces.size(), b.pieces.size());
  for (std::size_t i = 0; i < a.pieces.size(); ++i) {
    EXPECT_EQ(a.pieces[i].position, b.pieces[i].position);
    EXPECT_EQ(a.pieces[i].size, b.pieces[i].size);
    EXPECT_EQ(a.pieces[i].kind, b.pieces[i].kind);
  }
  bool differs = a.pieces.size() != c.pieces.size();
  // Runs only while the sizes are equal, so the index is valid in both lists; it stops at the
  // first piece that differs.
  for (std::size_t i = 0; !differs && i < a.pieces.size(); ++i) {
    differs = !(a.pieces[i].position == c.pieces[i].position);
  }
  EXPECT_TRUE(differs);
}

TEST(PlaceLayoutTest, TheWaterKeepsTwoCellsFromTheRailsAndCarriesOneMoon) {
  std::vector<Vector2Int> rails = Loop();
  rails.push_back({8, 0});  // a spur down towards the shore
  const PlaceLayout layout = LayPlace(Busy(), 3, Area(), {rails, {}});
  ASSERT_TRUE(layout.water);
  const WaterShape& water = *layout.water;
  // Edge and shore points are paired by index, and the difference of their z values is the water's
  // depth there.
  ASSERT_EQ(water.edge.size(), water.shore.size());
  float deepest = 0.0f;
  for (std::size_t i = 0; i < water.shore.size(); ++i) {
    const Vector3 s = water.shore[i];
    deepest = std::max(deepest, s.z - water.edge[i].z);
    for (const Vector2Int& cell : rails) {
      // The shore's line never reaches into the cell beside a rail.
      if (s.z > water.edge[i].z + 0.01f) {
        EXPECT_GE(ToCell(s.x, s.z, cell), 0.99f) << s.x;
      }
    }
  }
  EXPECT_GT(deepest, 2.5f);  // three cells margin below the picture plus some of it
  const auto moons = std::count_if(layout.pieces.begin(), layout.pieces.end(),
                                   [](const PlacedPiece& p) { return p.kind == PieceKind::Moon; });
  // The moon rule has density 1, yet a single moon is expected: density does not multiply it as it
  // does other pieces.
  EXPECT_EQ(moons, 1);
  for (const PlacedPiece& p : layout.pieces) {
    // Standing pieces stay on the land, marks on the water.
    const auto nearest = std::min_element(
        water.shore.begin(), water.shore.end(), [&](const Vector3& a, const Vector3& b) {
          // The shore is a row of sampled points, so each piece is compared with the sample
          // closest to it in x.
          return std::fabs(a.x - p.position.x) < std::fabs(b.x - p.position.x);
        });
    // Water lies at the bottom here, so a smaller z than the shore means on the water. Standing
    // pieces must clear it with their whole radius, not just their centre.
    if (p.kind == PieceKind::Wave || p.kind == PieceKind::Moon) {
      EXPECT_LT(p.position.z, nearest->z) << "a wave on the land";
    } else {
      EXPECT_GT(p.position.z - p.size * 0.5f, nearest->z) << "a piece in the water";
    }
  }
}

// The shore's distance in from the outer edge where it passes x.
float ShoreAt(const WaterShape& water, float x) {
  // Looks for a sample within 0.01 of x and gives -1 when there is none.
  for (std::size_t i = 0; i < water.shore.size(); ++i) {
    if (std::fabs(water.shore[i].x - x) < 0.01f) return water.shore[i].z - water.edge[i].z;
  }
  return -1.0f;
}

TEST(PlaceLayoutTest, TheWaterComesCloserToAStageObjectThanToARail) {
  // The same cell is passed first as a rail, then as a stage object, with an equal seed, so only
  // the kind of obstacle can change the shore. Its middle is at x 8.5, where the shore is
  // measured.
  const PlaceLayout railed = LayPlace(Busy(), 3, Area(), {{{8, -1}}, {}});
  const PlaceLayout dressed = LayPlace(Busy(), 3, Area(), {{}, {{8, -1}}});
  ASSERT_TRUE(railed.water && dressed.water);
  EXPECT_LT(ShoreAt(*railed.water, 8.5f), 1.0f);
  EXPECT_GT(ShoreAt(*dressed.water, 8.5f), 1.5f);
  for (const PlacedPiece& p : dressed.pieces) {
    EXPECT_GT(ToCell(p.position.x, p.position.z, {8, -1}), p.size * 0.5f);
  }
}

TEST(PlaceLayoutTest, AnEyeTooLowForAPieceLeavesItOut) {
  PlaceArea area = Area();
  // An eye at 1.5 is below the top of a 1.7 tall pine, so no line from it through the top reaches
  // the ground beyond.
  area.eye.y = 1.5f;
  Place place;
  place.pieces = {Rule(PieceKind::Pine, 1.0f, 1.0f, 1.0f)};  // 1.7 tall
  EXPECT_TRUE(LayPlace(place, 1, area, {Loop(), {}}).pieces.empty());
  // Without perspective nothing is projected from the eye, so its height no longer rules the pines
  // out.
  area.perspective = false;
  EXPECT_FALSE(LayPlace(place, 1, area, {Loop(), {}}).pieces.empty());
}

}  // namespace
}  // namespace game
