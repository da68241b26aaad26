/*
 * Builds the rail tiles from JSON text and finds them by name. Parse takes the entries in file
 * order and stops at the first problem with a message that names the file and, within the list,
 * the tile, so a caller gets a complete set or none. Find and Names then walk the finished tiles
 * in that same order.
 */
#include "game/rail/RailTileSet.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneFile.h"

namespace game {
namespace {

using nlohmann::json;

std::string Describe(const json& value) {
  if (!value.is_string()) return value.dump();
  std::string shown = "\"";
  shown += value.get_ref<const std::string&>();
  shown += '"';
  return shown;
}

// Names are case-sensitive. On false, out keeps its earlier value.
bool ReadNeighbor(const json& value, RailTile::Neighbor& out) {
  if (!value.is_string()) return false;
  const auto& name = value.get_ref<const std::string&>();
  if (name == "DontCare") {
    out = RailTile::Neighbor::DontCare;
  } else if (name == "This") {
    out = RailTile::Neighbor::This;
  } else if (name == "Junction") {
    out = RailTile::Neighbor::Junction;
  } else {
    return false;
  }
  return true;
}

}  // namespace

engine::Result<RailTileSet> RailTileSet::Parse(std::string_view text, const std::string& file) {
  auto read = engine::SceneFile::ParseJson(text, file);
  if (!read) return engine::Fail(read.ErrorMessage());
  const json& parsed = read.Value();
  // A size of one together with "tiles" rules out any other top-level key.
  if (!parsed.is_object() || parsed.size() != 1 || !parsed.contains("tiles") ||
      !parsed["tiles"].is_array()) {
    return engine::Fail(file + ": expected {\"tiles\": [...]} at the top");
  }

  RailTileSet set;
  std::set<std::string> names;
  const json& list = parsed["tiles"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    std::string where = file + ": tile " + std::to_string(i + 1);
    if (!entry.is_object())
      return engine::Fail(where + ": expected an object, got " + Describe(entry));
    // The name is added before it is checked, so that later messages can read: tile 3 ('Curve').
    if (entry.contains("name") && entry["name"].is_string()) {
      where += " ('" + entry["name"].get<std::string>() + "')";
    }
    // Runs before the checks for required keys, so a misspelled key is reported by its own name
    // and not as a missing one.
    for (const auto& [key, value] : entry.items()) {
      if (key != "name" && key != "sprite" && key != "neighbors") {
        return engine::Fail(where + ": unknown key '" + key + "' (known: name, sprite, neighbors)");
      }
    }
    if (!entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get_ref<const std::string&>().empty()) {
      return engine::Fail(where + ": \"name\" must be a non-empty string");
    }
    const std::string name = entry["name"].get<std::string>();
    // Find returns the first match, so a second tile of the same name could never be reached.
    if (!names.insert(name).second) return engine::Fail(where + ": the name is used twice");
    if (!entry.contains("sprite") || !entry["sprite"].is_string()) {
      return engine::Fail(where + ": \"sprite\" must be a string");
    }
    // The exact size also guards the loop below, which indexes a fixed array of eight without a
    // bounds check.
    if (!entry.contains("neighbors") || !entry["neighbors"].is_array() ||
        entry["neighbors"].size() != static_cast<size_t>(RailTile::NeighborCount)) {
      return engine::Fail(where +
                          ": \"neighbors\" must list 8 kinds (upper left, up, upper right, left, "
                          "right, lower left, down, lower right)");
    }

    auto tile = std::make_shared<RailTile>(name);
    tile->m_DefaultSprite = entry["sprite"].get<std::string>();
    RailTile::TilingRule rule;
    const json& kinds = entry["neighbors"];
    // The file's order is that of RailTile::NeighborIndex, with the centre left out: neighbors[4]
    // is the cell to the right.
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (!ReadNeighbor(kinds[k], rule.m_Neighbors[k])) {
        return engine::Fail(where + ": neighbors[" + std::to_string(k) + "] is " +
                            Describe(kinds[k]) +
                            " (expected \"DontCare\", \"This\" or \"Junction\")");
      }
    }
    tile->m_TilingRules.push_back(rule);
    set.tiles_.push_back(std::move(tile));
  }
  return set;
}

// The caller shares ownership of the tile. Null means an unknown name, which RailTileLayout turns
// into its own message.
std::shared_ptr<const RailTile> RailTileSet::Find(std::string_view name) const {
  for (const auto& tile : tiles_) {
    if (tile->Name() == name) return tile;
  }
  return nullptr;
}

std::string RailTileSet::Names() const {
  std::string names;
  // The list is empty only before the first tile, so A and B give "A, B".
  for (const auto& tile : tiles_) names += (names.empty() ? "" : ", ") + tile->Name();
  return names;
}

}  // namespace game
