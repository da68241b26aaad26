/*
 * Checks that rows of text glyphs and a legend turn into tile placements, and that those
 * placements end up in a tile map. The direct tests call the legend and row readers or SetLayout,
 * and wake the component by hand where the map matters. The scene tests send the same kind of grid
 * through JSON loading and instantiation, with the tile set served from memory. Errors are matched
 * by fragments that say where the grid is wrong, so the wording around them may change but the
 * reported position may not.
 */
#include "game/rail/RailTileLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailComponents.h"
#include "game/rail/RailTileLibrary.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game {
namespace {

using namespace rail_test;
using nlohmann::json;

// The eight kinds follow the rule index order, so Straight connects at indices 3 and 4 (left and
// right) and End only at 4 (right). That lets "[--" read as a piece of track that starts at its
// left end.
constexpr const char* kTiles = R"({"tiles": [
  {"name": "Straight", "sprite": "s", "neighbors":
    ["DontCare", "DontCare", "DontCare", "This", "This", "DontCare", "DontCare", "DontCare"]},
  {"name": "End", "sprite": "e", "neighbors":
    ["DontCare", "DontCare", "DontCare", "DontCare", "This", "DontCare", "DontCare", "DontCare"]}
]})";

// Uses EXPECT_TRUE because the fatal ASSERT macros only work in functions returning void. The
// value is moved out, which is fine as the local result is discarded on return.
RailTileSet Tiles() {
  auto set = RailTileSet::Parse(kTiles, "tiles.json");
  EXPECT_TRUE(set) << set.ErrorMessage();
  return std::move(set.Value());
}

// Covers both legend forms: an object with a tile and rotation, and a bare tile name, which means
// rotation 0. Two glyphs may share one tile at different rotations. The dot is absent because it
// is reserved for empty cells.
const json kLegend = json::parse(R"({
  "-": {"tile": "Straight", "rotation": 0},
  "|": {"tile": "Straight", "rotation": 90},
  "[": "End"
})");

// With two rows, the first text row lands at y = 1 and the second at y = 0. Dots yield no
// placement, so the six glyphs give three entries, in row order and then from left to right.
TEST(RailTileLayoutTest, ReadsTheGridTopRowFirst) {
  const RailTileSet tiles = Tiles();
  auto legend = RailTileLayout::ReadLegend(kLegend, tiles);
  ASSERT_TRUE(legend) << legend.ErrorMessage();
  auto placements = RailTileLayout::ReadRows(json::array({"..|", "[-."}), legend.Value());
  ASSERT_TRUE(placements) << placements.ErrorMessage();
  ASSERT_EQ(placements->size(), 3u);
  // Row order: the top row is the highest y.
  EXPECT_EQ(placements.Value()[0].cell, (Vector3Int{2, 1, 0}));
  EXPECT_EQ(placements.Value()[0].rotation, 90);
  EXPECT_EQ(placements.Value()[1].cell, (Vector3Int{0, 0, 0}));
  EXPECT_EQ(placements.Value()[1].tile->Name(), "End");
  EXPECT_EQ(placements.Value()[1].rotation, 0);
  EXPECT_EQ(placements.Value()[2].cell, (Vector3Int{1, 0, 0}));
}

// Legend and rows are held as parsed JSON rather than strings, so a case can carry a value of the
// wrong type, such as the number 7 in place of a row.
struct BadLayout {
  const char* name;
  json legend;
  json rows;
  std::string message;  // must appear in the error
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadLayout. A failure then shows the case name instead of a dump of the struct.
void PrintTo(const BadLayout& c, std::ostream* os) { *os << c.name; }

class RailTileLayoutErrorTest : public testing::TestWithParam<BadLayout> {};

TEST_P(RailTileLayoutErrorTest, NamesWhereTheGridIsWrong) {
  const RailTileSet tiles = Tiles();
  RailTileLayout layout;
  const engine::Status status = layout.SetLayout(GetParam().legend, GetParam().rows, tiles);
  ASSERT_FALSE(status);
  EXPECT_NE(status.ErrorMessage().find(GetParam().message), std::string::npos)
      << status.ErrorMessage();
  // SetLayout is all or nothing: a mistake in a late row must not leave the placements of the
  // earlier rows behind.
  EXPECT_TRUE(layout.Placements().empty()) << "nothing is kept from a bad layout";
}

// Rows and columns in messages count from 1, so the x in "-x-" is column 2. A length mismatch
// points at the first column that differs: 4 glyphs against 6 gives column 5, 5 against 3 gives
// column 4. An unknown tile is reported at its grid position when its glyph is used, and by its
// legend glyph otherwise. Case names become test name suffixes, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RailTileLayoutErrorTest,
    testing::Values(
        BadLayout{"GlyphNotInLegend", kLegend, json::array({"--|", "-x-"}),
                  "row 2, column 2: glyph 'x' is not in the legend"},
        BadLayout{"UnknownTileInUse", json::parse(R"({"-": "Straight", "q": "Bogus"})"),
                  json::array({"-q"}),
                  "row 1, column 2: glyph 'q' names the unknown rail tile 'Bogus'"},
        BadLayout{"UnknownTileUnused", json::parse(R"({"-": "Straight", "q": "Bogus"})"),
                  json::array({"--"}), "legend glyph 'q' names the unknown rail tile 'Bogus'"},
        BadLayout{"ShorterRow", kLegend, json::array({"------", "------", "----"}),
                  "row 3, column 5: row 3 is 4 columns long, row 1 is 6"},
        BadLayout{"LongerRow", kLegend, json::array({"---", "-----"}),
                  "row 2, column 4: row 2 is 5 columns long, row 1 is 3"},
        BadLayout{"OddRotation", json::parse(R"({"-": {"tile": "Straight", "rotation": 45}})"),
                  json::array({"-"}), "rotation 45 must be 0, 90, 180 or 270"},
        BadLayout{"LongGlyph", json::parse(R"({"--": "Straight"})"), json::array({"-"}),
                  "must be one printable ASCII character"},
        BadLayout{"EmptyGlyphTaken", json::parse(R"({".": "Straight"})"), json::array({"."}),
                  "reserved for empty cells"},
        BadLayout{"UnknownKey", json::parse(R"({"-": {"tile": "Straight", "turn": 90}})"),
                  json::array({"-"}), "unknown key 'turn'"},
        BadLayout{"RowNotText", kLegend, json::array({"--", 7}), "row 2 must be a string"},
        BadLayout{"NoRows", kLegend, json::array(), "non-empty list"}),
    [](const testing::TestParamInfo<BadLayout>& info) { return info.param.name; });

TEST(RailTileLayoutTest, FillsTheTileMapAtItsCreationStep) {
  engine::World world;
  const RailTileSet tiles = Tiles();
  auto& object = world.CreateGameObject("RailTile");
  auto& map = object.AddComponent<engine::Tilemap>();
  auto layout = std::make_unique<RailTileLayout>();
  // The origin is the cell of the bottom left glyph. The lower row "-[" fills (2, -1) and (3, -1),
  // and the upper row "|." fills (2, 0) and leaves (3, 0) empty.
  layout->origin = {2, -1, 0};
  ASSERT_TRUE(layout->SetLayout(kLegend, json::array({"|.", "-["}), tiles));
  // Attaching without waking opens a gap in which the map can be inspected. The count of 0 shows
  // that neither SetLayout nor attaching places tiles; that happens in WakeComponent.
  auto& added =
      object.AddComponentUnawake(std::move(layout), engine::CallbacksOf<RailTileLayout>());
  EXPECT_EQ(map.TileCount(), 0);
  object.WakeComponent(added);
  EXPECT_EQ(map.TileCount(), 3);
  EXPECT_EQ(map.GetTile<RailTile>({2, 0, 0})->Name(), "Straight");
  EXPECT_EQ(map.GetTransformMatrix({2, 0, 0}), engine::Tilemap::CellRotation(90));
  EXPECT_EQ(map.GetTransformMatrix({2, -1, 0}), engine::Matrix4x4::Identity());
  EXPECT_EQ(map.GetTile<RailTile>({3, -1, 0})->Name(), "End");
  EXPECT_FALSE(map.HasTile({3, 0, 0}));
}

TEST(RailTileLayoutTest, WithoutATileMapItSaysSo) {
  engine::World world;
  // The capture has to be alive before the component wakes, or the message would be gone by the
  // time it is searched for.
  engine::ScopedLogCapture log;
  auto& object = world.CreateGameObject("RailTile");
  auto layout = std::make_unique<RailTileLayout>();
  ASSERT_TRUE(layout->SetLayout(kLegend, json::array({"-"}), Tiles()));
  auto& added =
      object.AddComponentUnawake(std::move(layout), engine::CallbacksOf<RailTileLayout>());
  object.WakeComponent(added);
  EXPECT_TRUE(log.Contains("no Tilemap"));
}

// --- in scene files

class RailTileLayoutSceneTest : public testing::Test {
 protected:
  // Component types must be registered before a scene naming them is loaded. Both members are
  // already initialised when this body runs, although they are declared further down.
  RailTileLayoutSceneTest() {
    RegisterRailComponents(world_.Service<engine::ComponentRegistry>());
    files_->Add(RailTileSet::kPath, kTiles);
    world_.Service<engine::ContentLocator>().SetSource(files_);
  }

  // The argument is pasted in as the whole "fields" object, so it must be complete JSON with its
  // own braces. The quarter turn about x lays the tile plane flat.
  static std::string Scene(const std::string& layoutFields) {
    return R"({"objects": [
      {"name": "RailTile", "transform": {"rotation": [90, 0, 0]}, "components": [
        {"type": "Tilemap"},
        {"type": "RailTileLayout", "fields": )" +
           layoutFields + R"(}]}]})";
  }

  engine::Result<engine::SceneDocument> Load(const std::string& text) {
    return engine::SceneFile::Load(text, "Stage.scene.json", engine::ContentContext::Of(world_));
  }

  engine::World world_;
  // Kept as a member so that a test can still change the served files after the constructor has
  // handed the source to the world.
  std::shared_ptr<engine::MemoryContentSource> files_ =
      std::make_shared<engine::MemoryContentSource>();
};

TEST_F(RailTileLayoutSceneTest, AStageIsReadAndPlacedBeforeItsFirstFrame) {
  auto document = Load(Scene(R"({"origin": [1, 1, 0], "legend": {"-": "Straight", "[": "End"},
                                "rows": ["[--"]})"));
  ASSERT_TRUE(document) << document.ErrorMessage();
  // No world step follows, so the tiles checked below must come from instantiation itself. From
  // origin (1, 1) the row "[--" covers x = 1 to 3.
  auto roots = engine::SceneFile::Instantiate(document.Value(), world_, world_.ActiveScene(),
                                              engine::ContentContext::Of(world_));
  ASSERT_TRUE(roots) << roots.ErrorMessage();
  auto* map = world_.Find("RailTile")->GetComponent<engine::Tilemap>();
  EXPECT_EQ(map->TileCount(), 3);
  EXPECT_EQ(map->GetTile<RailTile>({1, 1, 0})->Name(), "End");
  EXPECT_EQ(map->GetTile<RailTile>({3, 1, 0})->Name(), "Straight");
}

TEST_F(RailTileLayoutSceneTest, ABadGridNamesTheFileObjectFieldRowAndColumn) {
  auto document = Load(Scene(R"({"legend": {"-": "Straight"}, "rows": ["---", "-+-"]})"));
  // The grid is checked against the tile set while the document is read, so a bad glyph fails here
  // and no object is created.
  ASSERT_FALSE(document);
  const std::string& message = document.ErrorMessage();
  for (const char* fragment : {"Stage.scene.json", "'RailTile'", "'RailTileLayout'", "'rows'",
                               "row 2, column 2: glyph '+' is not in the legend"}) {
    EXPECT_NE(message.find(fragment), std::string::npos) << fragment << " in: " << message;
  }
}

// A missing legend acts like one without entries: the first glyph in the grid is the one blamed.
TEST_F(RailTileLayoutSceneTest, RowsWithoutALegendAreRefused) {
  auto document = Load(Scene(R"({"rows": ["-"]})"));
  ASSERT_FALSE(document);
  EXPECT_NE(document.ErrorMessage().find("row 1, column 1"), std::string::npos)
      << document.ErrorMessage();
}

TEST_F(RailTileLayoutSceneTest, ABrokenTileSetIsReportedWithItsFile) {
  // Takes the place of the good set from the constructor and has to come before Load, which reads
  // the tile set. The entry lacks its sprite and neighbours, and the error must name both the tile
  // file and the legend field that needed it.
  files_->Add(RailTileSet::kPath, R"({"tiles": [{"name": "Straight"}]})");
  auto document = Load(Scene(R"({"legend": {"-": "Straight"}, "rows": ["-"]})"));
  ASSERT_FALSE(document);
  EXPECT_NE(document.ErrorMessage().find("rail/tiles.json"), std::string::npos)
      << document.ErrorMessage();
  EXPECT_NE(document.ErrorMessage().find("'legend'"), std::string::npos) << document.ErrorMessage();
}

}  // namespace
}  // namespace game
