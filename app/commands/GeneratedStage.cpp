/*
 * Builds made-up puzzle stages and a temporary content folder to load them from. Make claims a
 * fresh folder, links the entries of the real content into it, so the stages can name its prefabs,
 * and then writes one scene file per stage from SceneJson. The GeneratedContent object owns the
 * folder and deletes it when destroyed, so it must outlive whatever loads scenes from there.
 */
#include "app/commands/GeneratedStage.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

namespace app {
namespace {

constexpr int kFirstStageNumber = 191;
constexpr int kCarSpacing = 7;
constexpr std::array<const char*, 7> kColours = {"Red",  "Blue",   "Green", "Yellow",
                                                 "Pink", "Orange", "Purple"};

nlohmann::ordered_json Position(float x, float y, float z) { return {x, y, z}; }

}  // namespace

std::string GeneratedStage::Label() const {
  // The car count is left out, so two stages of one size share a label.
  return "Generated" + std::to_string(width) + "x" + std::to_string(height);
}

std::string GeneratedStage::Name(int stageNumber) const {
  // Room for the longest int with its sign, the underscore and the closing zero. Number 191 on a
  // 68x31 grid gives "000191_Generated68x31".
  char number[16];
  std::snprintf(number, sizeof number, "%06d_", stageNumber);
  return number + Label();
}

std::string GeneratedStage::SceneJson() const {
  using Json = nlohmann::ordered_json;
  Json objects = Json::array();
  // The camera looks straight down on the middle from as high as the grid is wide: 68x31 puts it
  // at (34, 68, 15.5).
  const float centreX = static_cast<float>(width) * 0.5f;
  const float centreZ = static_cast<float>(height) * 0.5f;
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"transform",
                      {{"position", Position(centreX, static_cast<float>(width), centreZ)},
                       {"rotation", Position(90, 0, 0)}}},
                     {"components", {{{"type", "Camera"}, {"fields", {{"fieldOfView", 45.7}}}}}}});
  objects.push_back(
      {{"name", "GameMode"}, {"tag", "GameMode"}, {"components", {{{"type", "GameModePuzzle"}}}}});
  objects.push_back(
      {{"name", "Player"}, {"tag", "Player"}, {"components", {{{"type", "PlayerController"}}}}});
  // The ground the puzzle mode widens to the screen, as every shipped stage has.
  objects.push_back({{"name", "BgGrassField"},
                     {"transform", {{"position", Position(centreX, -0.05f, centreZ)}}}});
  Json rows = Json::array();
  // One straight line with an end piece on each side, repeated for each row; width 6 gives
  // "[----]". The width must be at least 2, or the count turns negative before the cast.
  const std::string row = "[" + std::string(static_cast<std::size_t>(width - 2), '-') + "]";
  for (int r = 0; r < height; ++r) rows.push_back(row);
  objects.push_back({{"name", "RailTile"},
                     {"transform", {{"rotation", Position(90, 0, 0)}}},
                     {"components",
                      {{{"type", "Tilemap"}},
                       {{"type", "RailTileLayout"},
                        {"fields",
                         {{"legend",
                           {{"-", {{"tile", "Straight"}, {"rotation", 0}}},
                            {"[", {{"tile", "End"}, {"rotation", 0}}},
                            {"]", {{"tile", "End"}, {"rotation", 180}}}}},
                          {"rows", rows}}}}}}});
  objects.push_back(
      {{"name", "RailTilemap"},
       {"tag", "RailTilemap"},
       {"components", {{{"type", "RailTilemap"}, {"fields", {{"isGridOnCamera", true}}}}}}});
  objects.push_back({{"name", "Sets"}});
  int placed = 0;
  // Cars stand on every other row and stop at the edge, so a full grid holds fewer than asked for.
  // On 68x31, x runs from 3 to 59, which is 9 cars on each of 15 rows, 135 at most.
  for (int r = 1; r < height && placed < cars; r += 2) {
    for (int x = 3; x + 2 < width && placed < cars; x += kCarSpacing) {
      // Colours repeat every 7 cars, and heads and plain cars swap at each repeat: the ninth car,
      // with placed at 8, is prefab "Blue_Car" named "TrainBlue_9".
      const std::string colour = kColours[static_cast<std::size_t>(placed) % kColours.size()];
      const bool head = (placed / static_cast<int>(kColours.size())) % 2 == 0;
      objects.push_back({{"prefab", colour + (head ? "_Head" : "_Car")},
                         {"name", "Train" + colour + "_" + std::to_string(placed + 1)},
                         {"transform",
                          {{"position", Position(static_cast<float>(x) + 0.5f, 0,
                                                 static_cast<float>(r) + 0.4f)}}}});
      ++placed;
    }
  }
  return Json{{"objects", objects}}.dump(1);
}

GeneratedContent::~GeneratedContent() {
  // Empty when Make failed before it had claimed a folder, so there is nothing to delete.
  if (root_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);  // links only: the real content stays
}

engine::Result<std::unique_ptr<GeneratedContent>> GeneratedContent::Make(
    const std::filesystem::path& content, const std::vector<GeneratedStage>& stages) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Links need absolute targets, since a relative one would be resolved from the folder of the
  // link.
  const fs::path source = fs::absolute(content, ec);
  if (ec || !fs::is_directory(source, ec)) {
    return engine::Fail("no content folder at " + content.string());
  }
  // Owned from here on, so each early return below also removes the half-built folder.
  auto made = std::make_unique<GeneratedContent>();
  std::random_device seed;
  for (int attempt = 0; attempt < 8 && made->root_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path(ec) / ("railbook-bench-" + std::to_string(seed()));
    // create_directory gives false for a folder that already exists, so only one made by this call
    // is taken and later deleted; otherwise another number is tried.
    if (!ec && fs::create_directory(candidate, ec) && !ec) made->root_ = candidate;
  }
  if (made->root_.empty()) return engine::Fail("cannot make a folder for the generated stages");
  for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
    const fs::path link = made->root_ / entry.path().filename();
    // Some platforms, such as Windows, tell links to folders from links to files.
    if (entry.is_directory()) {
      fs::create_directory_symlink(entry.path(), link, ec);
    } else {
      fs::create_symlink(entry.path(), link, ec);
    }
    if (ec) return engine::Fail("cannot link " + entry.path().string() + ": " + ec.message());
  }
  const fs::path folder = made->root_ / "Bench" / "Stage";
  fs::create_directories(folder, ec);
  if (ec) return engine::Fail("cannot make " + folder.string() + ": " + ec.message());
  int number = kFirstStageNumber;
  // Numbers and scene paths follow the order of `stages`, and the paths are relative to the new
  // root.
  for (const GeneratedStage& stage : stages) {
    const std::string file = stage.Name(number++) + ".scene.json";
    std::ofstream out(folder / file, std::ios::binary);
    out << stage.SceneJson();
    if (!out) return engine::Fail("cannot write " + (folder / file).string());
    made->scenes_.push_back("Bench/Stage/" + file);
  }
  return made;
}

}  // namespace app
