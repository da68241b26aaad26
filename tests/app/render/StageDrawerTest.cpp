#include "app/render/StageDrawer.h"

#include <gtest/gtest.h>

#include "tests/app/render/DrawListQueries.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "app/render/CameraView.h"
#include "app/render/DrawList.h"
#include "app/render/ScenePalette.h"
#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/platform/Screen.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTilemap.h"

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector3Int;
using game::RailTile;
using N = RailTile::Neighbor;

constexpr N _ = N::DontCare;
constexpr N T = N::This;
constexpr N J = N::Junction;

// Neighbour order: upper left, up, upper right, left, right, lower left, down, lower right.
std::shared_ptr<RailTile> Tile(std::array<N, 8> neighbors) {
  auto tile = std::make_shared<RailTile>("piece");
  tile->m_TilingRules.push_back({neighbors});
  return tile;
}

float Turn(Vector2 a, Vector2 b) {
  const float cosine = (a.x * b.x + a.y * b.y) / (a.Magnitude() * b.Magnitude());
  return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * engine::MathF::Rad2Deg;
}

bool Near(Vector2 a, Vector2 b, float within = 1e-4f) { return Vector2::Distance(a, b) < within; }

TEST(TrackCurveTest, PiecesRunFromEdgeToEdgeThroughTheRailCentre) {
  // Cell (3, 2): its rail centre is (3.5, 2.4); the ways leave through edge midpoints.
  struct Case {
    const char* name;
    std::array<N, 8> neighbors;
    int angle;
    std::vector<std::pair<Vector2, Vector2>> curves;  // from, to
    bool bufferStop;
  };
  const std::vector<Case> cases{
      {"straight", {_, _, _, T, T, _, _, _}, 0, {{{4.0f, 2.4f}, {3.0f, 2.4f}}}, false},
      {"straight turned", {_, _, _, T, T, _, _, _}, 90, {{{3.5f, 2.9f}, {3.5f, 1.9f}}}, false},
      {"corner", {_, T, _, T, _, _, _, _}, 0, {{{3.5f, 2.9f}, {3.0f, 2.4f}}}, false},
      {"corner turned", {_, T, _, T, _, _, _, _}, 90, {{{3.0f, 2.4f}, {3.5f, 1.9f}}}, false},
      {"diagonal", {_, _, T, _, _, T, _, _}, 0, {{{4.0f, 2.9f}, {3.0f, 1.9f}}}, false},
      // Through way first: the straight branch, then the one turning off.
      {"junction",
       {_, _, J, T, J, _, _, _},
       0,
       {{{3.0f, 2.4f}, {4.0f, 2.4f}}, {{3.0f, 2.4f}, {4.0f, 2.9f}}},
       false},
      {"crossing",
       {_, T, _, T, T, _, T, _},
       0,
       {{{4.0f, 2.4f}, {3.0f, 2.4f}}, {{3.5f, 2.9f}, {3.5f, 1.9f}}},
       false},
      // Turned half round, the piece's "right" leads left; the rails start behind the centre.
      {"end", {_, _, _, _, T, _, _, _}, 180, {{{3.62f, 2.4f}, {3.0f, 2.4f}}}, true},
      {"empty", {_, _, _, _, _, _, _, _}, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellTrack track = BuildCellTrack(*Tile(c.neighbors), {3, 2, 0}, c.angle);
    EXPECT_EQ(track.bufferStop, c.bufferStop);
    ASSERT_EQ(track.curves.size(), c.curves.size());
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      const TrackCurve& curve = track.curves[i];
      EXPECT_TRUE(Near(curve.from, c.curves[i].first)) << curve.from.x << "," << curve.from.y;
      EXPECT_TRUE(Near(curve.to, c.curves[i].second)) << curve.to.x << "," << curve.to.y;
    }
  }
}

TEST(TrackCurveTest, ATileWithoutRulesHasNoTrack) {
  EXPECT_TRUE(BuildCellTrack(RailTile("bare"), {0, 0, 0}, 0).curves.empty());
}

TEST(TrackCurveTest, ABendIsASmoothArcNotACorner) {
  const CellTrack corner = BuildCellTrack(*Tile({_, T, _, T, _, _, _, _}), {0, 0, 0}, 0);
  ASSERT_EQ(corner.curves.size(), 1u);
  const TrackCurve& curve = corner.curves[0];
  constexpr int kSamples = 24;
  float sharpest = 0.0f;
  Vector2 previous = curve.At(0.0f);
  Vector2 previousStep;
  for (int i = 1; i <= kSamples; ++i) {
    const Vector2 p = curve.At(static_cast<float>(i) / kSamples);
    const Vector2 step = p - previous;
    if (i > 1) sharpest = std::max(sharpest, Turn(previousStep, step));
    previousStep = step;
    previous = p;
  }
  EXPECT_LT(sharpest, 10.0f);  // 90 degrees spread over the whole cell
  // It leaves each edge heading straight on, so the neighbours' rails flow into it.
  EXPECT_LT(Turn(curve.Tangent(0.0f), {0.0f, -1.0f}), 0.01f);  // in from the top
  EXPECT_LT(Turn(curve.Tangent(1.0f), {-1.0f, 0.0f}), 0.01f);  // out to the left
  // And it passes near the rail centre.
  EXPECT_LT(Vector2::Distance(curve.At(0.5f), {0.5f, 0.4f}), 0.2f);
  EXPECT_NEAR(curve.Length(), curve.Length(200), 0.01f);
  EXPECT_NEAR(Vector2::Distance(curve.At(curve.AtDistance(curve.Length() * 0.5f)), curve.At(0.5f)),
              0.0f, 0.02f);  // symmetric: half way is the middle
}

// The test stage, booted like the program does, on a wide screen where its edge columns
// lie outside the playable area.
class StageDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.Service<engine::Screen>().SetSize(2400, 1080);
    BootOptions options;
    options.scene = "RailTestStage";
    auto booted = BootGame(world_, options);
    ASSERT_TRUE(booted) << booted.ErrorMessage();
    world_.Step();
    world_.Step();
    rail_ = world_.FindObjectOfType<game::RailTilemap>();
    ASSERT_NE(rail_, nullptr);
    map_ = rail_->GetTilemap();
    ASSERT_NE(map_, nullptr);
  }

  // Unsorted: items in the order drawn; pixelScale sizes the picture.
  const DrawList& Draw(float pixelScale = 1.0f) {
    list_.Reset(static_cast<int>(2400 * pixelScale), static_cast<int>(1080 * pixelScale));
    Renderer3D renderer(CameraView::From(*engine::Camera::Main(), pixelScale), list_);
    drawer_.Draw(world_, renderer);
    return list_;
  }

  std::size_t VerticesOn(DrawLayer layer) const {
    std::size_t count = 0;
    for (const DrawItem* item : ItemsOn(layer)) count += list_.Vertices(*item).size();
    return count;
  }

  std::vector<const DrawItem*> ItemsOn(DrawLayer layer) const {
    return test::ItemsOn(list_, layer);
  }

  // The rail colour drawn for each cell: cells are drawn in the tile map's cell order.
  std::map<std::pair<int, int>, engine::Color32> RailColours() {
    std::map<std::pair<int, int>, engine::Color32> colours;
    const auto rails = ItemsOn(DrawLayer::Rails);
    const auto cells = map_->OccupiedCells();
    EXPECT_EQ(rails.size(), cells.size());
    for (std::size_t i = 0; i < std::min(rails.size(), cells.size()); ++i) {
      colours[{cells[i].x, cells[i].y}] = list_.Vertices(*rails[i])[0].color;
    }
    return colours;
  }

  std::vector<DrawVertex> AllVertices() const {
    std::vector<DrawVertex> all;
    for (const DrawItem& item : list_.Items()) {
      for (const DrawVertex& v : list_.Vertices(item)) all.push_back(v);
    }
    return all;
  }

  static float Distance(engine::Color32 a, engine::Color b) {
    const engine::Color c = engine::Color::FromColor32(a);
    return std::sqrt((c.r - b.r) * (c.r - b.r) + (c.g - b.g) * (c.g - b.g) +
                     (c.b - b.b) * (c.b - b.b));
  }

  engine::ScopedLogCapture log_;
  engine::World world_;
  game::RailTilemap* rail_ = nullptr;
  engine::Tilemap* map_ = nullptr;
  DrawList list_;
  StageDrawer drawer_;
};

TEST_F(StageDrawerTest, EveryRailCellGetsSleepersRailsAndShine) {
  Draw();
  const std::size_t cells = map_->OccupiedCells().size();
  ASSERT_EQ(cells, 54u);
  EXPECT_EQ(ItemsOn(DrawLayer::GroundDecal).size(), cells);
  EXPECT_EQ(ItemsOn(DrawLayer::Rails).size(), cells);
  EXPECT_EQ(ItemsOn(DrawLayer::RailShine).size(), cells);
  // Three dead ends, a beam and two pads each.
  EXPECT_EQ(ItemsOn(DrawLayer::World).size(), 9u);
  // No train stands anywhere and no junction is in use: no glow, no arrows.
  EXPECT_TRUE(ItemsOn(DrawLayer::GroundGlow).empty());
  EXPECT_TRUE(ItemsOn(DrawLayer::GroundMark).empty());
}

// A bend's pieces follow its size on screen: all of them on a big picture (a bigger one
// adds none), fewer where a cell is a few pixels, yet never a straight cut.
TEST_F(StageDrawerTest, BendsOnSmallCellsAreBuiltOfFewerPieces) {
  Draw(1.0f);
  const std::size_t big = VerticesOn(DrawLayer::Rails);
  Draw(3.0f);
  EXPECT_EQ(VerticesOn(DrawLayer::Rails), big);
  Draw(0.05f);
  const std::size_t small = VerticesOn(DrawLayer::Rails);
  EXPECT_LT(small, big);
  std::size_t straightOnly = 0;  // every curve of one piece: two rails of a quad each
  for (const Vector3Int& cell : map_->OccupiedCells()) {
    const auto tile = map_->GetTile<RailTile>(cell);
    const int angle =
        engine::MathF::SaturatingToInt(map_->GetTransformMatrix(cell).Rotation().EulerAngles().z);
    straightOnly += BuildCellTrack(*tile, cell, angle).curves.size() * 2 * 6;
  }
  EXPECT_GT(small, straightOnly);
}

TEST_F(StageDrawerTest, OutsideCellsFadeIntoTheGroundUntilTheyOpen) {
  Draw();
  const engine::Color ground = palette::kGround;
  auto colours = RailColours();
  const std::pair<int, int> inside{5, 6};
  const std::pair<int, int> outside{1, 3};
  ASSERT_TRUE(colours.count(inside) && colours.count(outside));
  const float full = Distance(colours[inside], ground);
  EXPECT_GT(full, 0.2f);
  // Tile colour alpha 0.3: three tenths of the way from the ground to the steel.
  EXPECT_NEAR(Distance(colours[outside], ground) / full, 0.3f, 0.03f);
  for (const Vector3Int& cell : rail_->OutsideTiles()) {
    EXPECT_LT(Distance(colours[{cell.x, cell.y}], ground), full * 0.35f) << cell.x << "," << cell.y;
  }

  rail_->MovableOutside();  // the stage is cleared: the outside opens, fully drawn
  Draw();
  colours = RailColours();
  EXPECT_EQ(colours[outside], colours[inside]);
}

// Neighbouring cells meet at their shared edge in the same place and the same direction,
// so the rails run on without kinks or gaps.
TEST_F(StageDrawerTest, RailsOfNeighbouringCellsMeetSmoothly) {
  struct End {
    Vector2 at;
    Vector2 direction;  // leaving the cell
  };
  std::map<std::pair<int, int>, std::vector<End>> endsByCell;
  auto key = [](Vector3Int c) { return std::make_pair(c.x, c.y); };
  for (const Vector3Int& cell : map_->OccupiedCells()) {
    const auto tile = map_->GetTile<RailTile>(cell);
    ASSERT_NE(tile, nullptr);
    const int angle =
        engine::MathF::SaturatingToInt(map_->GetTransformMatrix(cell).Rotation().EulerAngles().z);
    const CellTrack track = BuildCellTrack(*tile, cell, angle);
    for (const TrackCurve& curve : track.curves) {
      endsByCell[key(cell)].push_back({curve.to, curve.Tangent(1.0f).Normalized()});
      if (!track.bufferStop) {
        endsByCell[key(cell)].push_back({curve.from, -curve.Tangent(0.0f).Normalized()});
      }
    }
  }
  int joints = 0;
  for (const auto& [cell, ends] : endsByCell) {
    for (const End& end : ends) {
      // The neighbour across this edge must have an end at the same point, heading back.
      const Vector2 into = end.at + end.direction * 0.5f;
      const auto other = endsByCell.find(
          {static_cast<int>(std::floor(into.x)), static_cast<int>(std::floor(into.y))});
      ASSERT_NE(other, endsByCell.end()) << cell.first << "," << cell.second;
      const bool met = std::any_of(other->second.begin(), other->second.end(), [&](const End& e) {
        return Near(e.at, end.at) && Turn(e.direction, -end.direction) < 0.5f;
      });
      EXPECT_TRUE(met) << "cell " << cell.first << "," << cell.second << " at " << end.at.x << ","
                       << end.at.y;
      ++joints;
    }
  }
  EXPECT_GT(joints, 100);
}

TEST_F(StageDrawerTest, TheGlowFollowsTheOccupiedMarker) {
  const Vector3 onRail = map_->LocalToWorld({5.5f, 6.4f, 0.0f});
  rail_->UpdateGridUnderTrain(std::vector<Vector3>{onRail});
  Draw();
  const auto glows = ItemsOn(DrawLayer::GroundGlow);
  ASSERT_EQ(glows.size(), 1u);
  // Centred on the cell, under where the train stands.
  const CameraView view = CameraView::From(*engine::Camera::Main());
  const engine::Vector2 expected =
      view.ClipToScreen(view.ToClip(map_->GetCellCenterWorld({5, 6, 0})));
  engine::Vector2 sum;
  const auto vertices = list_.Vertices(*glows[0]);
  for (const DrawVertex& v : vertices) sum += v.position;
  sum /= static_cast<float>(vertices.size());
  EXPECT_NEAR(sum.x, expected.x, 2.0f);
  EXPECT_NEAR(sum.y, expected.y, 2.0f);

  rail_->UpdateGridUnderTrain({});
  Draw();
  EXPECT_TRUE(ItemsOn(DrawLayer::GroundGlow).empty());
}

TEST_F(StageDrawerTest, ShownJunctionArrowsAreBrightWhenSelectedAndFaintOtherwise) {
  const game::JunctionParam* junction = rail_->FindJunctionParam({5, 0, 0});
  ASSERT_NE(junction, nullptr);
  engine::GameObject* first = junction->arrowSprite0.Get();
  engine::GameObject* second = junction->arrowSprite1.Get();
  ASSERT_TRUE(first && second);
  // What the rail grid does when a train stops at the junction.
  first->SetActive(true);
  second->SetActive(true);
  world_.Step();
  Draw();
  const auto marks = ItemsOn(DrawLayer::GroundMark);
  // The selected arrow (its animation on) has a halo under it; the other does not.
  ASSERT_EQ(marks.size(), 3u);
  int opaqueOrange = 0;
  int faint = 0;
  for (const DrawItem* item : marks) {
    for (const DrawVertex& v : list_.Vertices(*item)) {
      if (v.color.a == 255 && v.color.r > 240 && v.color.g < 190 && v.color.b < 100) ++opaqueOrange;
      if (v.color.r == 255 && v.color.g == 255 && v.color.a < 230 && v.color.a > 60) ++faint;
    }
  }
  EXPECT_GT(opaqueOrange, 0);
  EXPECT_GT(faint, 0);

  // Switching the branch moves the brightness to the other arrow.
  const bool firstSelected = first->GetComponentInChildren<engine::Animator>(true)->IsEnabled();
  rail_->SetJunctionMovableDir(Vector3Int{5, 0, 0},
                               firstSelected ? Vector3{1, 0, 1} : Vector3{1, 0, 0});
  EXPECT_NE(first->GetComponentInChildren<engine::Animator>(true)->IsEnabled(), firstSelected);

  first->SetActive(false);
  second->SetActive(false);
  Draw();
  EXPECT_TRUE(ItemsOn(DrawLayer::GroundMark).empty());
}

TEST_F(StageDrawerTest, DrawingChangesNothing) {
  rail_->UpdateGridUnderTrain(std::vector<Vector3>{map_->LocalToWorld({5.5f, 6.4f, 0.0f})});
  struct Snapshot {
    std::vector<bool> active;
    std::vector<Vector3> positions;
    std::vector<engine::Color> colours;
    std::int64_t frame;
    bool operator==(const Snapshot&) const = default;
  };
  auto take = [&] {
    Snapshot s;
    world_.ForEachObject(true, [&](engine::GameObject& go) {
      s.active.push_back(go.ActiveSelf());
      s.positions.push_back(go.GetTransform().LocalPosition());
      return true;
    });
    for (const Vector3Int& cell : map_->OccupiedCells()) s.colours.push_back(map_->GetColor(cell));
    s.frame = world_.GetTime().frameCount;
    return s;
  };
  const Snapshot before = take();
  Draw();
  const std::vector<DrawVertex> first = AllVertices();
  Draw();
  const std::vector<DrawVertex> second = AllVertices();
  EXPECT_TRUE(take() == before);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i].position.x, second[i].position.x) << i;
    ASSERT_EQ(first[i].position.y, second[i].position.y) << i;
    ASSERT_TRUE(first[i].color == second[i].color) << i;
  }
}

TEST_F(StageDrawerTest, AWorldWithoutARailGridDrawsNothing) {
  engine::World empty;
  engine::GameObject& camera = empty.CreateGameObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  list_.Reset(320, 180);
  Renderer3D renderer(CameraView::From(*engine::Camera::Main()), list_);
  drawer_.Draw(empty, renderer);
  EXPECT_TRUE(list_.Empty());
}

}  // namespace
}  // namespace app
