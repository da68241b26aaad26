#include "StageGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stagegen {
namespace {

struct Case {
  const char* name;
  Difficulty difficulty;
};

constexpr Case kCases[] = {
    {"OneColour", {1, 3, 0, 2}},
    {"TwoColours", {2, 5, 0, 3}},
    {"ThreeColoursAJunction", {3, 7, 1, 3}},
    {"FourColoursTwoJunctions", {4, 10, 2, 4}},
    {"SevenColours", {7, 14, 0, 0}},
};

class StageGeneratorTest : public testing::TestWithParam<Case> {};

nlohmann::json Parse(const GeneratedStage& stage) {
  EXPECT_TRUE(stage.error.empty()) << stage.error;
  return nlohmann::json::parse(stage.text);
}

TEST_P(StageGeneratorTest, TheSameSeedMakesTheSameFileAndAnotherSeedAnotherOne) {
  const Difficulty& d = GetParam().difficulty;
  const GeneratedStage first = Generate(17, d);
  ASSERT_TRUE(first.error.empty()) << first.error;
  EXPECT_EQ(Generate(17, d).text, first.text);
  std::set<std::string> texts;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) texts.insert(Generate(seed, d).text);
  EXPECT_GT(texts.size(), 1u);
}

// The file is a stage on the stage base: the base first, then the cars by cell, each
// colour with one engine, the cars apart, every car on a rail glyph of the layout.
TEST_P(StageGeneratorTest, PlacesTheCarsOfItsDifficultyOnRailCellsApart) {
  const Difficulty& d = GetParam().difficulty;
  for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
    SCOPED_TRACE(seed);
    const nlohmann::json scene = Parse(Generate(seed, d));
    const auto& objects = scene.at("objects");
    ASSERT_EQ(objects.at(0).at("prefab"), "PuzzleStageBase");
    std::vector<std::string> rows;
    int junctions = 0;
    for (const auto& o : objects.at(0).at("overrides")) {
      if (o.at("type") == "RailTileLayout")
        rows = o.at("fields").at("rows").get<std::vector<std::string>>();
    }
    ASSERT_EQ(rows.size(), 7u);
    for (const std::string& row : rows)
      junctions += static_cast<int>(std::count(row.begin(), row.end(), 'J'));
    EXPECT_EQ(junctions, d.junctions);
    const auto glyph = [&rows](int x, int y) {
      return rows[rows.size() - 1 - static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };

    std::set<std::string> colours;
    std::set<std::string> heads;
    std::vector<std::pair<int, int>> cells;
    int pieces = 0;
    for (std::size_t i = 1; i < objects.size(); ++i) {
      const std::string prefab = objects[i].at("prefab");
      if (!objects[i].contains("overrides")) {
        ++pieces;
        continue;
      }
      const std::string colour = prefab.substr(0, prefab.find('_'));
      colours.insert(colour);
      if (prefab.ends_with("_Head")) {
        EXPECT_TRUE(heads.insert(colour).second) << prefab;
      }
      const auto cell = objects[i].at("overrides").at(0).at("fields").at("cell");
      const int x = cell.at(0);
      const int y = cell.at(1);
      EXPECT_NE(glyph(x, y), '.') << prefab << " at " << x << ", " << y;
      for (const auto& [ox, oy] : cells)
        EXPECT_FALSE(oy == y && std::abs(ox - x) < 2) << x << ", " << y;
      cells.emplace_back(x, y);
    }
    EXPECT_EQ(static_cast<int>(colours.size()), d.colours);
    EXPECT_EQ(heads, colours);
    EXPECT_EQ(static_cast<int>(cells.size()), d.cars);
    EXPECT_LE(pieces, d.setPieces);
  }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, StageGeneratorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(StageGeneratorLimitsTest, RefusesWhatCannotBeMade) {
  EXPECT_NE(Generate(1, {0, 2, 0, 0}).error, "");
  EXPECT_NE(Generate(1, {2, 3, 0, 0}).error, "");  // a colour with one car
  EXPECT_NE(Generate(1, {2, 7, 0, 0}).error, "");  // more than three a colour
  EXPECT_NE(Generate(1, {1, 2, 2, 0}).error, "");  // more junctions than colours
  EXPECT_NE(Generate(1, {2, 4, 0, 9}).error, "");
  EXPECT_EQ(Generate(1, {2, 4, 0, 0}).error, "");
}

}  // namespace
}  // namespace stagegen
