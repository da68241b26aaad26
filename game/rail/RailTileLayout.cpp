/*
 * Turns a legend and rows of text into tile placements and writes them to the Tilemap. ReadLegend
 * resolves glyphs to tiles, and ReadRows looks each glyph up in that legend, so the legend has to
 * come first. The scene fields and SetLayout both go through these two readers, which stop at the
 * first problem with a message. The result waits in placements until Awake copies it to the map.
 */
#include "game/rail/RailTileLayout.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldContext.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTileLibrary.h"

namespace game {
namespace {

using nlohmann::json;

// Strings are quoted by hand, without escapes; dump would escape them and, by default, throws on
// invalid UTF-8.
std::string Shown(const json& value) {
  if (!value.is_string()) return value.dump();
  std::string shown = "\"";
  shown += value.get_ref<const std::string&>();
  shown += '"';
  return shown;
}

std::string Quoted(char glyph) { return std::string("'") + glyph + "'"; }

std::string At(size_t row, size_t column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// A float such as 90.0 is refused. The value is compared in 64 bits, since 4294967386 narrowed to
// int would pass as 90.
bool IsRotation(const json& value) {
  if (!value.is_number_integer()) return false;
  const auto degrees = value.get<std::int64_t>();
  return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

// The shipped tile set of the world a file is read for.
const RailTileSet* TilesFor(engine::FieldContext& ctx) {
  // A failed load is reported on the field here, so the legend reader only has to return false on
  // null.
  const auto& loaded = ctx.Assets().GetWorld().Service<RailTileLibrary>().Get();
  if (!loaded) {
    ctx.Fail(loaded.ErrorMessage());
    return nullptr;
  }
  // The raw pointer is borrowed; the library's stored result keeps the set alive.
  return loaded.Value().get();
}

}  // namespace

void RailTileLayout::Describe(engine::ComponentType<RailTileLayout>& type) {
  type.Field("origin", &RailTileLayout::origin);
  // The legend is read first, so the rows can be checked against it.
  type.Custom("legend", "glyph -> {tile, rotation}",
              [](RailTileLayout& layout, const json& value, engine::FieldContext& ctx) {
                const RailTileSet* tiles = TilesFor(ctx);
                if (!tiles) return false;
                auto legend = ReadLegend(value, *tiles);
                if (!legend) return ctx.Fail(legend.ErrorMessage());
                // Assigned only after a full read, so a bad legend leaves the old one in place.
                layout.legend = std::move(legend.Value());
                return true;
              });
  type.Custom("rows", "list of text rows",
              [](RailTileLayout& layout, const json& value, engine::FieldContext& ctx) {
                // If no legend was read, layout.legend is empty and only rows made of dots pass.
                auto placements = ReadRows(value, layout.legend);
                if (!placements) return ctx.Fail(placements.ErrorMessage());
                layout.placements = std::move(placements.Value());
                return true;
              });
}

engine::Result<RailTileLayout::Legend> RailTileLayout::ReadLegend(const json& value,
                                                                  const RailTileSet& tiles) {
  if (!value.is_object()) {
    return engine::Fail(
        "the legend must be an object of glyph -> {\"tile\": name, \"rotation\": "
        "degrees}, got " +
        Shown(value));
  }
  Legend legend;
  for (const auto& [key, entry] : value.items()) {
    // The size counts bytes, so a character that takes several bytes in UTF-8 is refused too. The
    // range runs from '!' to '~'.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x21 ||
        static_cast<unsigned char>(key[0]) > 0x7e) {
      return engine::Fail("legend glyph \"" + key +
                          "\" must be one printable ASCII character other than a space");
    }
    const char glyph = key[0];
    if (glyph == kEmptyGlyph) {
      return engine::Fail(std::string("legend glyph '") + kEmptyGlyph +
                          "' is reserved for empty cells");
    }
    LegendEntry read;
    if (entry.is_string()) {
      read.tileName = entry.get<std::string>();
    } else if (entry.is_object()) {
      for (const auto& [field, fieldValue] : entry.items()) {
        // Without this check a misspelled "rotation" would go unnoticed and the piece would be
        // placed at 0.
        if (field != "tile" && field != "rotation") {
          return engine::Fail("legend glyph " + Quoted(glyph) + ": unknown key '" + field +
                              "' (known: tile, rotation)");
        }
      }
      // contains has to come first: operator[] on a const json must not be given a missing key.
      if (!entry.contains("tile") || !entry["tile"].is_string()) {
        return engine::Fail("legend glyph " + Quoted(glyph) + ": \"tile\" must be a tile name");
      }
      read.tileName = entry["tile"].get<std::string>();
      if (entry.contains("rotation")) {
        if (!IsRotation(entry["rotation"])) {
          return engine::Fail("legend glyph " + Quoted(glyph) + ": rotation " +
                              Shown(entry["rotation"]) + " must be 0, 90, 180 or 270");
        }
        read.rotation = entry["rotation"].get<int>();
      }
    } else {
      return engine::Fail(
          "legend glyph " + Quoted(glyph) +
          ": expected a tile name or {\"tile\": name, \"rotation\": degrees}, got " + Shown(entry));
    }
    // An unknown name is reported where the glyph is used, with its row and column.
    read.tile = tiles.Find(read.tileName);
    legend.emplace(glyph, std::move(read));
  }
  return legend;
}

engine::Result<std::vector<RailTileLayout::Placement>> RailTileLayout::ReadRows(
    const json& value, const Legend& legend) {
  if (!value.is_array() || value.empty()) {
    return engine::Fail("the rows must be a non-empty list of strings, got " + Shown(value));
  }
  const size_t rowCount = value.size();
  size_t width = 0;
  std::vector<Placement> placements;
  std::set<char> used;
  for (size_t r = 0; r < rowCount; ++r) {
    const size_t row = r + 1;
    if (!value[r].is_string()) {
      return engine::Fail("row " + std::to_string(row) + " must be a string, got " +
                          Shown(value[r]));
    }
    const auto& text = value[r].get_ref<const std::string&>();
    if (r == 0) {
      width = text.size();
      if (width == 0) return engine::Fail("row 1 is empty");
    } else if (text.size() != width) {
      // Points at the first column where only one of the two rows has a glyph. Against a width of
      // 5, a row of 3 gives column 4 and a row of 7 gives column 6.
      const size_t column = std::min(text.size(), width) + 1;
      return engine::Fail(At(row, column) + ": row " + std::to_string(row) + " is " +
                          std::to_string(text.size()) + " columns long, row 1 is " +
                          std::to_string(width));
    }
    for (size_t c = 0; c < text.size(); ++c) {
      const char glyph = text[c];
      if (glyph == kEmptyGlyph) continue;
      auto found = legend.find(glyph);
      if (found == legend.end()) {
        return engine::Fail(At(row, c + 1) + ": glyph " + Quoted(glyph) + " is not in the legend");
      }
      const LegendEntry& entry = found->second;
      if (!entry.tile) {
        return engine::Fail(At(row, c + 1) + ": glyph " + Quoted(glyph) +
                            " names the unknown rail tile '" + entry.tileName + "'");
      }
      used.insert(glyph);
      // Text runs downwards but y runs upwards, so the row is flipped: of three rows, r = 0 lands
      // on y = 2 and r = 2 on y = 0.
      placements.push_back(
          Placement{engine::Vector3Int{static_cast<int>(c), static_cast<int>(rowCount - 1 - r), 0},
                    entry.tile, entry.rotation});
    }
  }
  // A bad entry that no cell uses is still bad content.
  for (const auto& [glyph, entry] : legend) {
    if (!entry.tile && used.count(glyph) == 0) {
      return engine::Fail("legend glyph " + Quoted(glyph) + " names the unknown rail tile '" +
                          entry.tileName + "'");
    }
  }
  return placements;
}

// The rows are checked against the new legend, not the stored one, and both members change only
// once both reads have succeeded, so a failure keeps the previous layout whole. The Tilemap is not
// touched here; Awake places whatever is stored when it runs.
engine::Status RailTileLayout::SetLayout(const json& legendValue, const json& rows,
                                         const RailTileSet& tiles) {
  auto readLegend = ReadLegend(legendValue, tiles);
  if (!readLegend) return engine::Fail(readLegend.ErrorMessage());
  auto readRows = ReadRows(rows, readLegend.Value());
  if (!readRows) return engine::Fail(readRows.ErrorMessage());
  legend = std::move(readLegend.Value());
  placements = std::move(readRows.Value());
  return engine::Done{};
}

void RailTileLayout::Awake() {
  auto* map = GetComponent<engine::Tilemap>();
  if (!map) {
    // A missing Tilemap is an error only when there are rails to place; an empty layout passes
    // silently.
    if (!placements.empty()) {
      engine::Log::Error("RailTileLayout on '" + GetGameObject().Name() +
                         "': no Tilemap on the object; the rails are not placed");
    }
    return;
  }
  for (const Placement& placement : placements) {
    // The origin is added here rather than in ReadRows, so the order in which the fields are read
    // does not matter to it. Origin (10, 5) and cell (2, 1) fill (12, 6).
    const engine::Vector3Int cell = origin + placement.cell;
    map->SetTile(cell, placement.tile);
    // Rotation belongs to the cell, not the tile, so cells turned differently can share one
    // RailTile.
    map->SetTransformMatrix(cell,
                            engine::Tilemap::CellRotation(static_cast<float>(placement.rotation)));
  }
}

}  // namespace game
