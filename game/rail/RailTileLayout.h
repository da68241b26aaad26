#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Result.h"
#include "engine/math/Vector3Int.h"
#include "engine/scene/ComponentType.h"
#include "game/rail/RailTile.h"
#include "game/rail/RailTileSet.h"

namespace game {

// A stage's rail tiles as a text grid with a legend, kept in the scene file so a stage
// reads by eye. Sits next to the Tilemap on the "RailTile" object and fills it at its
// creation step, before the rail grid is built on the first frame.
//
//   "legend": {"-": {"tile": "Straight", "rotation": 0}, "|": {"tile": "Straight", "rotation": 90}}
//   "rows":   ["..-|", ...]   top row first; '.' is an empty cell
//
// The bottom row's first glyph is the cell `origin`; columns run along +x, rows up +y.
class RailTileLayout : public engine::Component {
 public:
  static constexpr char kEmptyGlyph = '.';

  struct LegendEntry {
    std::string tileName;
    std::shared_ptr<const RailTile> tile;  // null when the tile set has no such piece
    int rotation = 0;
  };
  using Legend = std::map<char, LegendEntry>;

  struct Placement {
    engine::Vector3Int cell;  // relative to origin
    std::shared_ptr<const RailTile> tile;
    int rotation = 0;
  };

  engine::Vector3Int origin;

  static void Describe(engine::ComponentType<RailTileLayout>& type);

  // The readers behind the scene fields; messages name the glyph, row and column (1-based,
  // row 1 is the top).
  static engine::Result<Legend> ReadLegend(const nlohmann::json& value, const RailTileSet& tiles);
  static engine::Result<std::vector<Placement>> ReadRows(const nlohmann::json& value,
                                                         const Legend& legend);

  // For layouts made in code: both at once, checked like a scene file.
  engine::Status SetLayout(const nlohmann::json& legend, const nlohmann::json& rows,
                           const RailTileSet& tiles);

  void Awake() override;

  const std::vector<Placement>& Placements() const { return placements; }

  std::string TypeName() const override { return "RailTileLayout"; }

 private:
  Legend legend;
  std::vector<Placement> placements;
};

}  // namespace game
