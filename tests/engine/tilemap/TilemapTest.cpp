/*
 * Drives a Tilemap through a real World and GameObject and checks what can be read back from it.
 * The first group places, removes and refreshes tiles, then looks at bounds, visiting order,
 * ownership, and the colour, matrix, flags and collider kept per cell. The second group converts
 * between cells, local points and world points, first on an untouched map and then on one that is
 * moved and laid flat. Tiles come from MakeTile or from a probe that counts how often the map asks
 * it for data. The fixture builds a fresh world for each test, so no state passes from one test to
 * the next.
 */
#include "engine/tilemap/Tilemap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tilemap/Tile.h"
#include "support/CaseName.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

// A tile of another kind, to check typed lookups.
class MarkerTile : public TileBase {
 public:
  using TileBase::TileBase;
};

// Records what the map looked like while it was asked for its data.
class ProbeTile : public TileBase {
 public:
  using TileBase::TileBase;
  // The map calls this when a tile is placed and again on refresh. The running count goes into the
  // sprite name, so "probe1" means the cell holds the answer to the first request and "probe6" the
  // sixth. Flags and transform are left as they arrive, which lets a test read TileData's
  // defaults.
  void GetTileData(Vector3Int position, const Tilemap& tilemap, TileData& data) const override {
    sawItselfInPlace = tilemap.GetTile(position).get() == this;
    ++asked;
    data.sprite = "probe" + std::to_string(asked);
    data.color = Color::Red();
  }
  // Both recorders are mutable because GetTileData is const and still has to note the call.
  mutable bool sawItselfInPlace = false;
  mutable int asked = 0;
};

// The sprite name derives from the tile name, so "curve" gives "curve-sprite". With the default
// flags a cell ignores SetColor; a test that wants to tint must pass other flags or change the
// cell's flags afterwards.
std::shared_ptr<Tile> MakeTile(const std::string& name, TileFlags flags = TileFlags::LockColor) {
  auto tile = std::make_shared<Tile>(name);
  tile->SetSprite(name + "-sprite");
  tile->SetFlags(flags);
  return tile;
}

// White with alpha 0.3. It differs from the neutral white in alpha alone, so a comparison can tell
// whether the tint was taken.
constexpr Color kDimmed{1.0f, 1.0f, 1.0f, 0.3f};

// Compares each axis within 1e-5, since turning and moving a point leaves small float errors. The
// whole vector is printed with a failing axis.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << "x of " << testing::PrintToString(actual);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << "y of " << testing::PrintToString(actual);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << "z of " << testing::PrintToString(actual);
}

class TilemapTest : public testing::Test {
 protected:
  // The order of these members matters: object_ and map_ are references to things made through
  // world_, so the world must be constructed first. The map is added to an object that still has
  // its initial placement.
  World world_;
  GameObject& object_ = world_.CreateGameObject("RailTile");
  Tilemap& map_ = object_.AddComponent<Tilemap>();
};

TEST_F(TilemapTest, BoundsGrowWithPlacedTilesAndShrinkOnlyWhenCompressed) {
  EXPECT_EQ(map_.cellBounds().size, Vector3Int::Zero());
  auto tile = MakeTile("straight");
  map_.SetTile({2, 1, 0}, tile);
  // BoundsInt braces take a corner and a size, so one tile gives a box of size 1 on each axis.
  // FromMinMax below takes an exclusive maximum: tiles at x -1 to 2 and y -2 to 3 give a maximum
  // of (3, 4, 1).
  EXPECT_EQ(map_.cellBounds(), (BoundsInt{{2, 1, 0}, {1, 1, 1}}));
  map_.SetTile({-1, 3, 0}, tile);
  map_.SetTile({0, -2, 0}, tile);
  EXPECT_EQ(map_.cellBounds(), BoundsInt::FromMinMax({-1, -2, 0}, {3, 4, 1}));

  // Placing null removes the tile. The box stays as large as before, because shrinking is left to
  // CompressBounds.
  map_.SetTile({-1, 3, 0}, nullptr);
  EXPECT_FALSE(map_.HasTile({-1, 3, 0}));
  EXPECT_EQ(map_.cellBounds(), BoundsInt::FromMinMax({-1, -2, 0}, {3, 4, 1}));
  map_.CompressBounds();
  // The tiles left are (2, 1, 0) and (0, -2, 0), so the tight box runs from (0, -2, 0) to the
  // exclusive corner (3, 2, 1).
  EXPECT_EQ(map_.cellBounds(), BoundsInt::FromMinMax({0, -2, 0}, {3, 2, 1}));

  map_.ClearAllTiles();
  EXPECT_EQ(map_.TileCount(), 0);
  EXPECT_EQ(map_.cellBounds().size, Vector3Int::Zero());
  // A fresh start must not keep the old corner in the box.
  map_.SetTile({5, 5, 0}, tile);
  EXPECT_EQ(map_.cellBounds(), (BoundsInt{{5, 5, 0}, {1, 1, 1}}));
}

TEST_F(TilemapTest, CellsAreVisitedXFastestThenYThenZ) {
  auto tile = MakeTile("t");
  // Placed in scrambled order so that insertion order cannot pass for the sorted one. The cell
  // (-3, 0, 1) has the smallest x but comes after the whole z = 0 layer, because z weighs most,
  // then y, then x.
  const std::vector<Vector3Int> placed = {{1, 1, 0}, {0, 0, 1}, {-1, 1, 0},
                                          {0, 0, 0}, {1, 0, 0}, {-3, 0, 1}};
  for (const auto& cell : placed) map_.SetTile(cell, tile);
  const std::vector<Vector3Int> expected = {{0, 0, 0}, {1, 0, 0},  {-1, 1, 0},
                                            {1, 1, 0}, {-3, 0, 1}, {0, 0, 1}};
  EXPECT_EQ(map_.OccupiedCells(), expected);

  std::vector<Vector3Int> visited;
  map_.ForEachTile(
      [&](Vector3Int cell, const TileBase&, const TileData&) { visited.push_back(cell); });
  EXPECT_EQ(visited, expected);

  // The bounds walk reaches the same cells in the same order, empty cells in between.
  std::vector<Vector3Int> fromBounds;
  // The box visits empty cells too, so HasTile filters them out before the comparison.
  map_.cellBounds().ForEachCell([&](Vector3Int cell) {
    if (map_.HasTile(cell)) fromBounds.push_back(cell);
  });
  EXPECT_EQ(fromBounds, expected);
}

TEST_F(TilemapTest, ForEachTileSurvivesTheMapChangingUnderIt) {
  auto tile = MakeTile("t");
  for (int x = 0; x < 4; ++x) map_.SetTile({x, 0, 0}, tile);
  std::vector<int> visited;
  // Visiting x = 0 removes x = 1, so the walk skips it and goes on to x = 2, which removes x = 3.
  // The cells added at y = 5 must not be visited either: they would put further x values in the
  // list. This leaves {0, 2}.
  map_.ForEachTile([&](Vector3Int cell, const TileBase& seen, const TileData&) {
    visited.push_back(cell.x);
    map_.SetTile({cell.x + 1, 0, 0}, nullptr);  // removes the next one
    map_.SetTile({cell.x, 5, 0}, tile);         // adds cells not in the walk
    EXPECT_EQ(&seen, tile.get());
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 2}));
}

TEST_F(TilemapTest, TypedLookupAndUsedTiles) {
  auto straight = MakeTile("straight");
  auto marker = std::make_shared<MarkerTile>("marker");
  map_.SetTile({0, 0, 0}, straight);
  map_.SetTile({1, 0, 0}, marker);
  map_.SetTile({2, 0, 0}, straight);

  EXPECT_EQ(map_.GetTile<Tile>({0, 0, 0}), straight);
  // A tile of another kind reads as null from the typed lookup, just as an empty cell does. A
  // caller that must tell the two apart needs the untyped GetTile.
  EXPECT_EQ(map_.GetTile<Tile>({1, 0, 0}), nullptr);
  EXPECT_EQ(map_.GetTile<MarkerTile>({1, 0, 0}), marker);
  EXPECT_EQ(map_.GetTile({1, 0, 0})->Name(), "marker");
  EXPECT_EQ(map_.GetTile({3, 0, 0}), nullptr);
  EXPECT_EQ(map_.GetTile<Tile>({3, 0, 0}), nullptr);

  // Used tiles are counted by identity, so the straight tile in two cells counts once, while
  // TileCount counts occupied cells. The order checked below agrees with both placement order and
  // cell order.
  EXPECT_EQ(map_.GetUsedTilesCount(), 2);
  EXPECT_EQ(map_.TileCount(), 3);
  const auto used = map_.GetUsedTiles();
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0], straight);
  EXPECT_EQ(used[1], marker);
}

TEST_F(TilemapTest, TheMapKeepsItsTilesAliveAfterTheCallerLetsGo) {
  // A weak_ptr watches the tile without owning it. Once the inner scope ends, the map's own
  // reference is what keeps the tile alive, and clearing the cell must release the last one.
  std::weak_ptr<Tile> watcher;
  {
    auto tile = MakeTile("only-held-by-the-map");
    watcher = tile;
    map_.SetTile({0, 0, 0}, tile);
  }
  ASSERT_FALSE(watcher.expired());
  EXPECT_EQ(map_.GetTile({0, 0, 0})->Name(), "only-held-by-the-map");
  map_.SetTile({0, 0, 0}, nullptr);
  EXPECT_TRUE(watcher.expired());
}

TEST_F(TilemapTest, PlacingATileLoadsTheCellFromItsData) {
  auto tile = MakeTile("curve", TileFlags::LockTransform);
  tile->SetColor(Color::Blue());
  tile->SetTransformMatrix(Matrix4x4::Translate({0.0f, 0.0f, -0.5f}));
  tile->SetColliderType(TileColliderType::Grid);
  map_.SetTile({4, 2, 0}, tile);

  // Each getter reads the cell rather than the tile. The values differ from what an empty cell
  // would return, so a field that was not copied shows up.
  EXPECT_EQ(map_.GetSprite({4, 2, 0}), "curve-sprite");
  EXPECT_EQ(map_.GetColor({4, 2, 0}), Color::Blue());
  EXPECT_EQ(map_.GetTransformMatrix({4, 2, 0}), Matrix4x4::Translate({0.0f, 0.0f, -0.5f}));
  EXPECT_EQ(map_.GetTileFlags({4, 2, 0}), TileFlags::LockTransform);
  EXPECT_EQ(map_.GetColliderType({4, 2, 0}), TileColliderType::Grid);

  auto probe = std::make_shared<ProbeTile>("probe");
  map_.SetTile({0, 0, 0}, probe);
  // The probe looks itself up from inside GetTileData, so the map has to store the tile before
  // asking for its data. Asking first would make this false.
  EXPECT_TRUE(probe->sawItselfInPlace);
  EXPECT_EQ(map_.GetSprite({0, 0, 0}), "probe1");
  EXPECT_EQ(map_.GetColor({0, 0, 0}), Color::Red());
  EXPECT_EQ(map_.GetTileFlags({0, 0, 0}), TileFlags::None);  // TileData's defaults
  EXPECT_EQ(map_.GetTransformMatrix({0, 0, 0}), Matrix4x4::Identity());
}

TEST_F(TilemapTest, EmptyCellsGiveNeutralValuesAndIgnoreSetters) {
  const Vector3Int cell{7, 7, 0};
  // None of these calls may create an entry for the cell. The getters below must then return the
  // neutral values, not the ones passed in here.
  map_.SetColor(cell, Color::Red());
  map_.SetTransformMatrix(cell, Tilemap::CellRotation(90.0f));
  map_.SetTileFlags(cell, TileFlags::LockAll);
  map_.AddTileFlags(cell, TileFlags::LockColor);
  map_.RefreshTile(cell);
  EXPECT_FALSE(map_.HasTile(cell));
  EXPECT_EQ(map_.TileCount(), 0);
  EXPECT_EQ(map_.GetColor(cell), Color::White());
  EXPECT_EQ(map_.GetTransformMatrix(cell), Matrix4x4::Identity());
  EXPECT_EQ(map_.GetTileFlags(cell), TileFlags::None);
  EXPECT_EQ(map_.GetSprite(cell), "");
  EXPECT_EQ(map_.GetColliderType(cell), TileColliderType::None);
}

TEST_F(TilemapTest, QuarterTurnMatricesReadBackAsWholeDegrees) {
  // Rail tiles turn by truncating the z angle of the cell matrix's rotation, so a quarter
  // turn must come back as 90, not 89.99999.
  map_.SetTile({0, 0, 0}, MakeTile("t"));
  struct Case {
    float degrees;
    int angle;
    Vector3 xAxis;
  };
  // The last two cases check that angles wrap into one turn: -90 reads back as 270 and 450 as 90.
  // The xAxis column pins the direction of the turn, since 90 degrees must carry (1, 0, 0) to (0,
  // 1, 0) and not to (0, -1, 0).
  for (const Case& c : {Case{0.0f, 0, {1, 0, 0}}, Case{90.0f, 90, {0, 1, 0}},
                        Case{180.0f, 180, {-1, 0, 0}}, Case{270.0f, 270, {0, -1, 0}},
                        Case{-90.0f, 270, {0, -1, 0}}, Case{450.0f, 90, {0, 1, 0}}}) {
    SCOPED_TRACE(c.degrees);
    map_.SetTransformMatrix({0, 0, 0}, Tilemap::CellRotation(c.degrees));
    const Matrix4x4 m = map_.GetTransformMatrix({0, 0, 0});
    // The cast truncates, so an angle even slightly below 90 would give 89 and fail.
    EXPECT_EQ(static_cast<int>(m.Rotation().EulerAngles().z), c.angle);
    EXPECT_EQ(m.MultiplyVector({1, 0, 0}), c.xAxis);
  }
  // Other angles go through the general formula.
  map_.SetTransformMatrix({0, 0, 0}, Tilemap::CellRotation(45.0f));
  EXPECT_NEAR(map_.GetTransformMatrix({0, 0, 0}).Rotation().EulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(TilemapTest, TransformMatrixIsStoredPerCellExactlyAsGiven) {
  auto tile = MakeTile("t");
  map_.SetTile({0, 0, 0}, tile);
  map_.SetTile({1, 0, 0}, tile);
  // The matrix combines an offset with a turn, so storing just the rotation would lose the 0.25.
  const Matrix4x4 turned =
      Matrix4x4::TRS({0.25f, 0.0f, 0.0f}, Quaternion::Euler(0, 0, 90), Vector3::One());
  map_.SetTransformMatrix({1, 0, 0}, turned);
  // Compares the sixteen numbers one by one, so the matrix has to come back element for element.
  // Both cells share one tile, and the untouched neighbour below shows that the matrix belongs to
  // the cell.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(map_.GetTransformMatrix({1, 0, 0}).m[i], turned.m[i]);
  EXPECT_EQ(map_.GetTransformMatrix({0, 0, 0}), Matrix4x4::Identity());  // the neighbour
  EXPECT_EQ(map_.GetTransformMatrix({1, 0, 0}).Rotation(), Quaternion::Euler(0, 0, 90));
}

// One flag set, and whether SetColor and SetTransformMatrix are expected to take effect under it.
struct LockCase {
  const char* name;
  TileFlags flags;
  bool colorChanges;
  bool transformChanges;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class TilemapLockTest : public TilemapTest, public testing::WithParamInterface<LockCase> {};

TEST_P(TilemapLockTest, LockedValuesIgnoreTheSetters) {
  const LockCase& c = GetParam();
  map_.SetTile({0, 0, 0}, MakeTile("t", c.flags));
  map_.SetColor({0, 0, 0}, kDimmed);
  map_.SetTransformMatrix({0, 0, 0}, Tilemap::CellRotation(180.0f));
  // Comparing the outcome with the expected bool lets one body cover both the locked and the
  // unlocked cases. The new values differ from what the tile supplies, so an ignored setter is
  // visible.
  EXPECT_EQ(map_.GetColor({0, 0, 0}) == kDimmed, c.colorChanges);
  EXPECT_EQ(map_.GetTransformMatrix({0, 0, 0}) == Tilemap::CellRotation(180.0f),
            c.transformChanges);
  EXPECT_EQ(map_.GetTileFlags({0, 0, 0}), c.flags);
}

// The two locks are independent, and LockAll has the effect of both. The last case uses a flag
// that is neither lock, which must leave both setters working.
INSTANTIATE_TEST_SUITE_P(
    Flags, TilemapLockTest,
    testing::Values(LockCase{"None", TileFlags::None, true, true},
                    LockCase{"LockColor", TileFlags::LockColor, false, true},
                    LockCase{"LockTransform", TileFlags::LockTransform, true, false},
                    LockCase{"LockAll", TileFlags::LockAll, false, false},
                    LockCase{"InstantiateRuntimeOnly", TileFlags::InstantiateGameObjectRuntimeOnly,
                             true, true}),
    ::test::ByName);

TEST_F(TilemapTest, ReleasingTheColourLockKeepsThePlacedRotation) {
  // How a stage dims a cell outside the screen: turn the cell, then lock only the transform
  // and tint it. The turn must survive and the tint must take.
  const Vector3Int cell{3, 0, 0};
  map_.SetTile(cell, MakeTile("junction", TileFlags::LockColor));
  map_.SetTransformMatrix(cell, Tilemap::CellRotation(90.0f));
  map_.SetColor(cell, Color::Red());
  EXPECT_EQ(map_.GetColor(cell), Color::White());  // the tile's colour is locked

  // SetTileFlags replaces the whole set. Naming just LockTransform therefore also drops LockColor,
  // which is why the tint on the next line takes while the identity matrix is ignored.
  map_.SetTileFlags(cell, TileFlags::LockTransform);
  map_.SetColor(cell, kDimmed);
  map_.SetTransformMatrix(cell, Matrix4x4::Identity());
  EXPECT_EQ(map_.GetColor(cell), kDimmed);
  EXPECT_EQ(map_.GetTransformMatrix(cell), Tilemap::CellRotation(90.0f));

  map_.RemoveTileFlags(cell, TileFlags::LockTransform);
  EXPECT_EQ(map_.GetTileFlags(cell), TileFlags::None);
  map_.AddTileFlags(cell, TileFlags::LockColor | TileFlags::InstantiateGameObjectRuntimeOnly);
  EXPECT_EQ(map_.GetTileFlags(cell),
            TileFlags::LockColor | TileFlags::InstantiateGameObjectRuntimeOnly);
  EXPECT_EQ(map_.GetColor(cell), kDimmed);  // a lock keeps, not resets
}

TEST_F(TilemapTest, RefreshAsksForTheLookButKeepsTheCellsState) {
  // Without flags the setters below take effect. The transform lock is then put on the cell alone;
  // the tile's own flags stay None, as placing it again shows at the end.
  auto tile = MakeTile("t", TileFlags::None);
  map_.SetTile({0, 0, 0}, tile);
  map_.SetColor({0, 0, 0}, Color::Green());
  map_.SetTransformMatrix({0, 0, 0}, Tilemap::CellRotation(270.0f));
  map_.SetTileFlags({0, 0, 0}, TileFlags::LockTransform);

  // Changes the shared tile after it was placed. Refreshing must take over the new sprite and
  // collider type, while the new blue must not replace the cell's green.
  tile->SetSprite("t-worn");
  tile->SetColliderType(TileColliderType::None);
  tile->SetColor(Color::Blue());
  map_.RefreshTile({0, 0, 0});
  EXPECT_EQ(map_.GetSprite({0, 0, 0}), "t-worn");
  EXPECT_EQ(map_.GetColliderType({0, 0, 0}), TileColliderType::None);
  EXPECT_EQ(map_.GetColor({0, 0, 0}), Color::Green());
  EXPECT_EQ(map_.GetTransformMatrix({0, 0, 0}), Tilemap::CellRotation(270.0f));
  EXPECT_EQ(map_.GetTileFlags({0, 0, 0}), TileFlags::LockTransform);

  // Placing the tile again starts the cell over from the tile's data.
  map_.SetTile({0, 0, 0}, tile);
  EXPECT_EQ(map_.GetColor({0, 0, 0}), Color::Blue());
  EXPECT_EQ(map_.GetTransformMatrix({0, 0, 0}), Matrix4x4::Identity());
  EXPECT_EQ(map_.GetTileFlags({0, 0, 0}), TileFlags::None);
}

TEST_F(TilemapTest, RefreshAllTilesAsksEveryCell) {
  auto probe = std::make_shared<ProbeTile>("probe");
  for (int x = 0; x < 3; ++x) map_.SetTile({x, 0, 0}, probe);
  map_.RefreshAllTiles();
  // Three placements and three refreshes make six requests. Reading "probe6" at x = 2 also shows
  // that the refresh reaches that cell last.
  EXPECT_EQ(probe->asked, 6);
  EXPECT_EQ(map_.GetSprite({2, 0, 0}), "probe6");
}

TEST_F(TilemapTest, CellsTooFarOutAreRefusedWithAWarning) {
  // The capture has to exist before the calls, or their warnings would not be in it.
  ScopedLogCapture log;
  map_.SetTile({Tilemap::kMaxCellCoordinate + 1, 0, 0}, MakeTile("far"));
  map_.SetTile({0, -Tilemap::kMaxCellCoordinate - 1, 0}, MakeTile("far"));
  EXPECT_EQ(map_.TileCount(), 0);
  EXPECT_EQ(map_.cellBounds().size, Vector3Int::Zero());
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_TRUE(log.Contains("far"));
  // The limit itself is still a valid coordinate; refusal starts one step beyond it.
  map_.SetTile({Tilemap::kMaxCellCoordinate, 0, 0}, MakeTile("edge"));
  EXPECT_EQ(map_.TileCount(), 1);
}

// --- coordinates

struct LocalCellCase {
  Vector3 local;
  Vector3Int cell;
};

TEST_F(TilemapTest, LocalToCellFloorsXAndYAndRoundsTheLayer) {
  // Flooring sends -0.0001 to cell -1, where truncation would give 0. The layer rounds instead: z
  // = -1e-6 stays on layer 0, which a floor would turn into -1, and 1.2 gives layer 1.
  for (const LocalCellCase& c : {LocalCellCase{{0.0f, 0.0f, 0.0f}, {0, 0, 0}},
                                 LocalCellCase{{0.999f, 0.5f, 0.0f}, {0, 0, 0}},
                                 LocalCellCase{{1.0f, 2.0f, 0.0f}, {1, 2, 0}},
                                 LocalCellCase{{-0.5f, -0.5f, 0.0f}, {-1, -1, 0}},
                                 LocalCellCase{{-0.0001f, 3.2f, 0.0f}, {-1, 3, 0}},
                                 LocalCellCase{{-1.0f, -2.0f, 0.0f}, {-1, -2, 0}},
                                 LocalCellCase{{-1.01f, -2.99f, 0.0f}, {-2, -3, 0}},
                                 LocalCellCase{{0.5f, 0.5f, -1e-6f}, {0, 0, 0}},
                                 LocalCellCase{{0.5f, 0.5f, 0.3f}, {0, 0, 0}},
                                 LocalCellCase{{0.5f, 0.5f, 1.2f}, {0, 0, 1}}}) {
    SCOPED_TRACE(testing::PrintToString(c.local));
    EXPECT_EQ(map_.LocalToCell(c.local), c.cell);
  }
}

TEST_F(TilemapTest, CellSizeScalesTheLocalGrid) {
  // Cell (3, -2, 1) times the size gives (6, -1, 1). The centre adds half a cell in x and y but
  // nothing in z: (6 + 1, -1 + 0.25, 0).
  map_.SetCellSize({2.0f, 0.5f, 1.0f});
  ExpectNear(map_.CellToLocal({3, -2, 1}), {6.0f, -1.0f, 1.0f});
  ExpectNear(map_.GetCellCenterLocal({3, -2, 0}), {7.0f, -0.75f, 0.0f});
  // Points are divided by the cell size before flooring: 7.9 / 2 = 3.95 gives 3, and -0.6 / 0.5 =
  // -1.2 gives -2. The interpolated form further down keeps the fraction.
  EXPECT_EQ(map_.LocalToCell({7.9f, -0.6f, 0.0f}), (Vector3Int{3, -2, 0}));
  EXPECT_EQ(map_.LocalToCell({-0.1f, 0.49f, 0.0f}), (Vector3Int{-1, 0, 0}));
  ExpectNear(map_.LocalToCellInterpolated({7.0f, -0.75f, 0.0f}), {3.5f, -1.5f, 0.0f});

  ScopedLogCapture log;
  // A size with a zero or negative component is refused as a whole. The second call would also
  // change x to 1, yet the earlier size must remain complete.
  map_.SetCellSize({0.0f, 1.0f, 1.0f});
  map_.SetCellSize({1.0f, -1.0f, 1.0f});
  EXPECT_EQ(map_.CellSize(), (Vector3{2.0f, 0.5f, 1.0f}));
  EXPECT_TRUE(log.Contains("cell size"));
}

class FlatTilemapTest : public TilemapTest {
 protected:
  // Puts the map's origin at world (10, 0, -5). With the map laid flat, local (x, y, z) lands at
  // world (10 + x, -z, -5 + y), and the expected numbers in these tests follow from that.
  void SetUp() override {
    object_.GetTransform().SetPosition({10.0f, 0.0f, -5.0f});
    map_.LayFlat();
  }
};

TEST_F(FlatTilemapTest, LocalXIsWorldXAndLocalYIsWorldZ) {
  ExpectNear(map_.LocalToWorld({1.0f, 0.0f, 0.0f}), {11.0f, 0.0f, -5.0f});
  ExpectNear(map_.LocalToWorld({0.0f, 1.0f, 0.0f}), {10.0f, 0.0f, -4.0f});
  ExpectNear(map_.LocalToWorld({2.5f, 0.4f, 0.0f}), {12.5f, 0.0f, -4.6f});
  ExpectNear(map_.LocalToWorld({0.0f, 0.0f, 1.0f}), {10.0f, -1.0f, -5.0f});  // +z points down
  ExpectNear(map_.WorldToLocal({12.5f, 0.0f, -4.6f}), {2.5f, 0.4f, 0.0f});
  // Applies the rotation alone, without the object's position, to show that the two local axes of
  // the grid turn into world x and z.
  ExpectNear(map_.GetTransform().Rotation() * Vector3{1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f});
}

TEST_F(FlatTilemapTest, CellConversionsGoThroughTheObjectsPlacement) {
  ExpectNear(map_.CellToWorld({3, 2, 0}), {13.0f, 0.0f, -3.0f});
  ExpectNear(map_.GetCellCenterWorld({3, 2, 0}), {13.5f, 0.0f, -2.5f});
  // The centre of cell (-2, -1) is local (-1.5, -0.5), so the half cell is added towards positive
  // even for negative cells: 10 - 1.5 = 8.5 and -5 - 0.5 = -5.5.
  ExpectNear(map_.GetCellCenterWorld({-2, -1, 0}), {8.5f, 0.0f, -5.5f});
  EXPECT_EQ(map_.WorldToCell({13.9f, 0.0f, -2.1f}), (Vector3Int{3, 2, 0}));
  // Negative cells floor: world x 9.5 is local -0.5, which is cell -1, not 0.
  EXPECT_EQ(map_.WorldToCell({9.5f, 0.0f, -5.5f}), (Vector3Int{-1, -1, 0}));
  EXPECT_EQ(map_.WorldToCell({9.99f, 0.0f, -5.01f}), (Vector3Int{-1, -1, 0}));
  // Local (-2.8, -3.7) floors to (-3, -4); rounding towards zero would give (-2, -3).
  EXPECT_EQ(map_.WorldToCell({7.2f, 0.0f, -8.7f}), (Vector3Int{-3, -4, 0}));
  // A point a little above or below the ground stays on layer 0.
  EXPECT_EQ(map_.WorldToCell({10.5f, 0.2f, -4.5f}), (Vector3Int{0, 0, 0}));
  // Height becomes local z with its sign flipped, so this point has z = 0.2 and the one above it
  // -0.2. Both round to 0, while a floor would put the higher point on layer -1.
  EXPECT_EQ(map_.WorldToCell({10.5f, -0.2f, -4.5f}), (Vector3Int{0, 0, 0}));
}

TEST_F(FlatTilemapTest, EveryCellCentreMapsBackToItsCell) {
  // The maximum is exclusive, so this covers x from -20 to 20 and y from -15 to 15, on both sides
  // of the origin.
  const BoundsInt stage = BoundsInt::FromMinMax({-20, -15, 0}, {21, 16, 1});
  stage.ForEachCell([&](Vector3Int cell) {
    const Vector3 centre = map_.GetCellCenterWorld(cell);
    // A failed ASSERT returns from the lambda alone, so the walk goes on with the remaining cells.
    // The lambda must return void for these macros to compile.
    ASSERT_NEAR(centre.y, 0.0f, 1e-5f);
    ASSERT_EQ(map_.WorldToCell(centre), cell) << testing::PrintToString(centre);
    ASSERT_EQ(map_.LocalToCell(map_.WorldToLocal(centre)), cell);
  });
}

TEST_F(FlatTilemapTest, RailCentreOfACellLiesOnTheGround) {
  // The rail runs 0.1 cell below the middle of the cell: corner + (0.5, 0.4).
  const Vector3 local = map_.CellToLocal({4, 1, 0}) + Vector3{0.5f, 0.4f, 0.0f};
  // Local (4.5, 1.4) from the origin (10, -5) gives world x 14.5 and z -3.6.
  ExpectNear(map_.LocalToWorld(local), {14.5f, 0.0f, -3.6f});
  ExpectNear(map_.CellToLocalInterpolated({4.5f, 1.4f, 0.0f}), local);
}

TEST_F(FlatTilemapTest, AParentObjectMovesTheMapToo) {
  GameObject& grid = world_.CreateGameObject("Grid");
  grid.GetTransform().SetPosition({0.0f, 1.0f, 100.0f});
  // With worldPositionStays false the position is taken relative to the parent, and the next line
  // sets it explicitly. The map's origin becomes (0, 1, 100) + (10, 0, -5) = (10, 1, 95).
  object_.GetTransform().SetParent(&grid.GetTransform(), /*worldPositionStays=*/false);
  object_.GetTransform().SetLocalPosition({10.0f, 0.0f, -5.0f});
  // SetUp has already laid the map flat. Doing it again under a parent must leave the position
  // alone, as the numbers below require.
  map_.LayFlat();
  ExpectNear(map_.GetCellCenterWorld({0, 0, 0}), {10.5f, 1.0f, 95.5f});
  EXPECT_EQ(map_.WorldToCell({10.5f, 1.0f, 95.5f}), (Vector3Int{0, 0, 0}));
  EXPECT_EQ(map_.WorldToCell({9.5f, 1.0f, 94.5f}), (Vector3Int{-1, -1, 0}));
}

}  // namespace
}  // namespace engine
