#include "StageGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
    {"BlackCars", {3, 7, 1, 3, true, false, 0}},
    {"MainCharacter", {3, 7, 0, 3, false, true, 0}},
    {"RoadCars", {3, 7, 0, 3, false, false, 2}},
    {"BlackCarsMainCharacterRoadCar", {3, 7, 1, 3, true, true, 1}},
    {"Loop", {3, 7, 0, 3, false, false, 0, true}},
    {"LockedChain", {3, 6, 0, 3, false, false, 0, false, true}},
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
      // The lock of a locked chain and its plate are plain objects.
      if (!objects[i].contains("prefab")) continue;
      const std::string prefab = objects[i].at("prefab");
      // The main character, the road cars and their crossings have tests of their own.
      if (prefab == "TrainMain" || prefab == "RoadCar" || prefab == "Crossing") continue;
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
      // The black cars' coupled two and the locked chain's are the only neighbours.
      const bool coupled = colour == "Black" || (d.lockedChain && !prefab.ends_with("_Head"));
      for (const auto& [ox, oy] : cells) {
        EXPECT_FALSE(oy == y && std::abs(ox - x) < (coupled ? 1 : 2)) << x << ", " << y;
      }
      cells.emplace_back(x, y);
    }
    const int extra = d.blackCars ? 1 : 0;
    EXPECT_EQ(static_cast<int>(colours.size()), d.colours + extra);
    // A loop has no junction, so its rows hold no J; the junction count above covers it.
    // Every colour has its engine but the black cars and the colour the main character helps.
    EXPECT_EQ(heads.size() + static_cast<std::size_t>(extra + (d.mainCharacter ? 1 : 0)),
              colours.size());
    EXPECT_EQ(heads.count("Black"), 0u);
    EXPECT_EQ(static_cast<int>(cells.size()), d.cars + (d.blackCars ? 3 : 0));
    EXPECT_LE(pieces, d.setPieces);
  }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, StageGeneratorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The rows of a generated stage, bottom row first, and its objects by prefab.
struct Parsed {
  std::vector<std::string> rows;
  std::vector<nlohmann::json> objects;
  char Glyph(int x, int y) const {
    if (x < 0 || y < 0 || y >= static_cast<int>(rows.size()) ||
        x >= static_cast<int>(rows[static_cast<std::size_t>(y)].size()))
      return '.';
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  }
  std::vector<nlohmann::json> Of(const std::string& prefab) const {
    std::vector<nlohmann::json> found;
    for (const auto& o : objects)
      if (o.value("prefab", "") == prefab) found.push_back(o);
    return found;
  }
};

Parsed ParseStage(const GeneratedStage& stage) {
  const nlohmann::json scene = Parse(stage);
  Parsed parsed;
  for (const auto& o : scene.at("objects").at(0).at("overrides")) {
    if (o.at("type") == "RailTileLayout")
      parsed.rows = o.at("fields").at("rows").get<std::vector<std::string>>();
  }
  std::reverse(parsed.rows.begin(), parsed.rows.end());
  for (std::size_t i = 1; i < scene.at("objects").size(); ++i)
    parsed.objects.push_back(scene.at("objects")[i]);
  return parsed;
}

std::pair<int, int> CellOf(const nlohmann::json& car) {
  const auto cell = car.at("overrides").at(0).at("fields").at("cell");
  return {cell.at(0).get<int>(), cell.at(1).get<int>()};
}

// Two black cars stand side by side (they couple at the start and may move), the third a
// free cell or more away on the same track.
TEST(StageGeneratorFeatureTest, BlackCarsStandTwoTogetherAndOneApart) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Parsed stage = ParseStage(Generate(seed, {2, 5, 0, 2, true, false, 0}));
    const std::vector<nlohmann::json> black = stage.Of("Black_Car");
    ASSERT_EQ(black.size(), 3u);
    std::vector<int> columns;
    for (const auto& car : black) {
      const auto [x, y] = CellOf(car);
      EXPECT_EQ(y, CellOf(black.front()).second);
      EXPECT_NE(stage.Glyph(x, y), '.');
      columns.push_back(x);
    }
    std::sort(columns.begin(), columns.end());
    const bool pairLeft = columns[1] - columns[0] == 1 && columns[2] - columns[1] >= 2;
    const bool pairRight = columns[2] - columns[1] == 1 && columns[1] - columns[0] >= 2;
    EXPECT_TRUE(pairLeft || pairRight) << columns[0] << " " << columns[1] << " " << columns[2];
  }
}

// The main character's halves stand on two rail cells of a track that holds only the
// colour without an engine, all its cars on one side of it.
TEST(StageGeneratorFeatureTest, TheMainCharacterSharesItsTrackWithTheColourWithoutAnEngine) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Parsed stage = ParseStage(Generate(seed, {3, 7, 0, 2, false, true, 0}));
    const std::vector<nlohmann::json> main = stage.Of("TrainMain");
    ASSERT_EQ(main.size(), 1u);
    const auto position = main.front().at("transform").at("position");
    const float rootX = position.at(0).get<float>();
    const float rootZ = position.at(2).get<float>();
    // The root stands on the boundary of the halves' cells, on the rail line.
    const int left = static_cast<int>(rootX) - 1;
    const int row = static_cast<int>(rootZ);
    EXPECT_FLOAT_EQ(rootX, static_cast<float>(left + 1));
    EXPECT_FLOAT_EQ(rootZ, static_cast<float>(row) + 0.4f);
    EXPECT_NE(stage.Glyph(left, row), '.');
    EXPECT_NE(stage.Glyph(left + 1, row), '.');
    std::set<std::string> onTrack;
    int before = 0;
    int after = 0;
    for (const auto& o : stage.objects) {
      if (!o.contains("overrides") || o.at("prefab") == "RoadCar") continue;
      const auto [x, y] = CellOf(o);
      if (y != row) continue;
      onTrack.insert(o.at("prefab").get<std::string>());
      before += x < left ? 1 : 0;
      after += x > left + 1 ? 1 : 0;
      EXPECT_TRUE(x < left - 1 || x > left + 2) << x;
    }
    ASSERT_EQ(onTrack.size(), 1u);
    EXPECT_TRUE(onTrack.begin()->ends_with("_Car")) << *onTrack.begin();
    EXPECT_TRUE(before == 0 || after == 0);
    EXPECT_GE(before + after, 2);
  }
}

// A road car stands on a straight of the bottom or the top track where no car stands
// within a column; its road leads into the gap inwards, free of rails, with a crossing
// post on either side.
TEST(StageGeneratorFeatureTest, RoadCarsStandOnTheRailsWithARoadIntoAFreeGap) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const GeneratedStage generated = Generate(seed, {2, 5, 0, 3, false, false, 2});
    ASSERT_TRUE(generated.error.empty()) << generated.error;
    const Parsed stage = ParseStage(generated);
    const std::vector<nlohmann::json> roads = stage.Of("RoadCar");
    ASSERT_EQ(roads.size(), 2u);
    EXPECT_EQ(stage.Of("Crossing").size(), 4u);
    for (const auto& road : roads) {
      const auto position = road.at("transform").at("position");
      const float x = position.at(0).get<float>();
      const float z = position.at(2).get<float>();
      const int column = static_cast<int>(x);
      const int row = static_cast<int>(z);
      ASSERT_TRUE(row == 0 || row == 6) << row;
      EXPECT_FLOAT_EQ(z, static_cast<float>(row) + 0.4f);
      const auto fields = road.at("overrides").at(0).at("fields");
      const float top = fields.at("moveTop").get<float>();
      const float bottom = fields.at("moveBottom").get<float>();
      const int gap = row == 0 ? 1 : 5;
      EXPECT_FLOAT_EQ(row == 0 ? bottom : top, z);
      EXPECT_FLOAT_EQ(row == 0 ? top : bottom, static_cast<float>(gap) + 0.5f);
      for (int dx = -1; dx <= 1; ++dx) {
        EXPECT_EQ(stage.Glyph(column + dx, row), '-');
        EXPECT_EQ(stage.Glyph(column + dx, gap), '.');
        for (const auto& o : stage.objects) {
          if (!o.contains("overrides") || o.at("prefab") == "RoadCar") continue;
          EXPECT_NE(CellOf(o), std::pair(column + dx, row));
        }
      }
    }
  }
}

// The loop: rows 0 and 4 joined by curves and uprights at columns 2 and 15, every piece
// answering its neighbour, and its cars on its straights a free cell apart.
TEST(StageGeneratorFeatureTest, TheLoopIsClosedAndItsCarsStandOnItsStraights) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Parsed stage = ParseStage(Generate(seed, {3, 7, 0, 2, false, false, 0, true}));
    const std::vector<std::pair<std::pair<int, int>, char>> pieces = {
        {{3, 0}, 'g'},  {{2, 1}, 'd'},  {{2, 2}, '|'},  {{2, 3}, 'f'},  {{3, 4}, 'c'},
        {{14, 0}, 'a'}, {{15, 1}, 'h'}, {{15, 2}, '|'}, {{15, 3}, 'b'}, {{14, 4}, 'e'}};
    for (const auto& [cell, glyph] : pieces)
      EXPECT_EQ(stage.Glyph(cell.first, cell.second), glyph) << cell.first << ", " << cell.second;
    for (int x = 4; x <= 13; ++x) {
      EXPECT_EQ(stage.Glyph(x, 0), '-');
      EXPECT_EQ(stage.Glyph(x, 4), '-');
    }
    int onLoop = 0;
    for (const auto& o : stage.objects) {
      if (!o.contains("overrides") || o.at("prefab") == "RoadCar") continue;
      const auto [x, y] = CellOf(o);
      if (y != 0 && y != 4) continue;
      ++onLoop;
      EXPECT_TRUE(x >= 4 && x <= 13) << x;
      EXPECT_FALSE(y == 4 && x >= 6 && x <= 11) << x << " under the start window";
    }
    EXPECT_GE(onLoop, 4);
  }
}

// A locked chain: two colours' cars side by side between those colours' engines, and a
// lock that watches the left one and hides the plate under them.
TEST(StageGeneratorFeatureTest, ALockedChainStandsBetweenItsEngines) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Parsed stage = ParseStage(Generate(seed, {3, 6, 0, 2, false, false, 0, false, true}));
    const nlohmann::json* lock = nullptr;
    for (const auto& o : stage.objects) {
      if (o.value("name", "") == "LockedChain") lock = &o;
    }
    ASSERT_NE(lock, nullptr);
    const auto fields = lock->at("components").at(0).at("fields");
    EXPECT_EQ(lock->at("components").at(0).at("type"), "WaitConnectActive");
    EXPECT_EQ(fields.at("activeTarget").at("ref"), "Lock");
    const std::string watched = fields.at("train").at("ref");
    std::map<std::string, std::pair<int, int>> cells;
    std::map<std::string, std::string> prefabs;
    for (const auto& o : stage.objects) {
      if (!o.contains("overrides") || o.at("prefab") == "RoadCar") continue;
      cells[o.at("name")] = CellOf(o);
      prefabs[o.at("name")] = o.at("prefab");
    }
    ASSERT_TRUE(cells.count(watched)) << watched;
    const auto [x, row] = cells[watched];
    // Its partner on the right, of another colour; each colour's engine on its own side.
    std::string partner;
    for (const auto& [name, cell] : cells)
      if (cell == std::pair(x + 1, row)) partner = name;
    ASSERT_FALSE(partner.empty());
    const auto colourOf = [](const std::string& name) { return name.substr(0, name.find('_')); };
    EXPECT_NE(colourOf(partner), colourOf(watched));
    for (const auto& [name, cell] : cells) {
      if (!prefabs[name].ends_with("_Head")) continue;
      if (colourOf(name) == colourOf(watched)) {
        EXPECT_EQ(cell.second, row);
        EXPECT_LT(cell.first, x - 1);
      }
      if (colourOf(name) == colourOf(partner)) {
        EXPECT_EQ(cell.second, row);
        EXPECT_GT(cell.first, x + 2);
      }
    }
  }
}

TEST(StageGeneratorLimitsTest, RefusesWhatCannotBeMade) {
  EXPECT_NE(Generate(1, {0, 2, 0, 0}).error, "");
  EXPECT_NE(Generate(1, {2, 3, 0, 0}).error, "");  // a colour with one car
  EXPECT_NE(Generate(1, {2, 7, 0, 0}).error, "");  // more than three a colour
  EXPECT_NE(Generate(1, {1, 2, 2, 0}).error, "");  // more junctions than colours
  EXPECT_NE(Generate(1, {2, 4, 0, 9}).error, "");
  EXPECT_NE(Generate(1, {2, 4, 0, 0, false, false, 3}).error, "");  // three road cars
  // Four colours of three cars each and the black cars do not fit on four tracks.
  EXPECT_NE(Generate(1, {4, 12, 0, 0, true, false, 0}).error, "");
  EXPECT_NE(Generate(1, {3, 7, 1, 0, false, false, 0, true}).error, "");  // a loop and a junction
  // The locked chain takes two colours of two cars.
  EXPECT_NE(Generate(1, {2, 6, 0, 0, false, false, 0, false, true}).error, "");
  EXPECT_EQ(Generate(1, {2, 4, 0, 0}).error, "");
}

}  // namespace
}  // namespace stagegen
