// Every rail of every shipped stage leads somewhere: each connection a piece offers meets
// a piece that connects back. A bend placed one cell off still loads and draws, but a
// train runs off its end, so the mistake is caught here rather than by a child.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3Int.h"
#include "game/rail/RailTileLayout.h"
#include "game/rail/RailTileSet.h"

namespace game {
namespace {

using nlohmann::json;

const std::filesystem::path kContent = RAILBOOK_SOURCE_DIR "/content";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct StageLayout {
  std::string scene;
  json legend;
  json rows;
};

// The layouts of the build list's scenes (stages and test stages alike).
std::vector<StageLayout> ShippedLayouts() {
  std::vector<StageLayout> layouts;
  const json list = json::parse(ReadFile(kContent / "scenes.json"));
  for (const json& entry : list.at("scenes")) {
    const std::string path = entry.at("path").get<std::string>();
    const json scene = json::parse(ReadFile(kContent / path));
    for (const json& object : scene.value("objects", json::array())) {
      for (const json& component : object.value("components", json::array())) {
        if (component.value("type", "") != "RailTileLayout") continue;
        const json& fields = component.at("fields");
        layouts.push_back({path, fields.at("legend"), fields.at("rows")});
      }
    }
  }
  return layouts;
}

TEST(ShippedStageRailsTest, EveryConnectionMeetsAPieceThatConnectsBack) {
  auto tiles = RailTileSet::Parse(ReadFile(kContent / RailTileSet::kPath), RailTileSet::kPath);
  ASSERT_TRUE(tiles) << tiles.ErrorMessage();
  const std::vector<StageLayout> layouts = ShippedLayouts();
  ASSERT_FALSE(layouts.empty());

  for (const StageLayout& layout : layouts) {
    SCOPED_TRACE(layout.scene);
    auto legend = RailTileLayout::ReadLegend(layout.legend, *tiles);
    ASSERT_TRUE(legend) << legend.ErrorMessage();
    auto placements = RailTileLayout::ReadRows(layout.rows, *legend);
    ASSERT_TRUE(placements) << placements.ErrorMessage();

    std::map<std::pair<int, int>, const RailTileLayout::Placement*> byCell;
    for (const auto& placement : *placements) {
      byCell[{placement.cell.x, placement.cell.y}] = &placement;
    }
    for (const auto& placement : *placements) {
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const engine::Vector3Int offset{dx, dy, 0};
          if (!placement.tile->IsMovable(offset, placement.rotation)) continue;
          const auto found = byCell.find({placement.cell.x + dx, placement.cell.y + dy});
          const bool backed = found != byCell.end() && found->second->tile->IsMovable(
                                                           {-dx, -dy, 0}, found->second->rotation);
          EXPECT_TRUE(backed) << "the piece at cell (" << placement.cell.x << ", "
                              << placement.cell.y << ") leads to (" << placement.cell.x + dx << ", "
                              << placement.cell.y + dy << "), which does not connect back";
        }
      }
    }
  }
}

}  // namespace
}  // namespace game
