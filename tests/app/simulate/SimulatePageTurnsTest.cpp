#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"
#include "support/TempDirectory.h"

namespace app {
namespace {

// The test book, driven by tests/app/data/page-curl-turns.json: a long drag to the left,
// a short one that falls back, then a flick to the right.
TEST(SimulatePageTurnsTest, TheLogShowsEachTurnThatLanded) {
  SimulationOptions options;
  options.scene = "Tests/Scenes/UI/PageCurlBookShowcase.scene.json";
  options.script = RAILBOOK_SOURCE_DIR "/tests/app/data/page-curl-turns.json";
  options.contentRoot = RAILBOOK_SOURCE_DIR "/content";
  std::vector<nlohmann::json> turns;
  EventLog log([&turns](std::string_view line) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record["type"] == "page_turn") turns.push_back(record);
  });
  auto ran = RunSimulation(options, log);
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0]["book"], "BookPage");
  EXPECT_EQ(turns[0]["from"], 1);
  EXPECT_EQ(turns[0]["to"], 2);
  EXPECT_EQ(turns[0]["animated"], true);
  EXPECT_GT(turns[0]["frame"].get<int>(), 35) << "logged when the page has landed";
  EXPECT_EQ(turns[1]["from"], 2);
  EXPECT_EQ(turns[1]["to"], 1);
  EXPECT_EQ(turns[1]["animated"], true);
  EXPECT_GT(turns[1]["frame"].get<int>(), 100);
}

// The picture book of the game: a finger that lands on the paper of the right page, away
// from every button, and drags to the left turns the page (the paper itself takes it).
TEST(SimulatePageTurnsTest, TheBooksPaperTakesTheFingerThatTurnsIt) {
  test::TempDirectory dir("book-paper-turn");
  const std::filesystem::path script = dir.Path() / "turn.json";
  std::ofstream(script) << R"({"frames": 120, "gestures": [
    {"type": "drag", "frame": 45, "from": {"screen": [1190, 80]}, "to": {"screen": [400, 80]},
     "frames": 20, "hold": 3}]})";
  SimulationOptions options;
  options.scene = "MainMenu";
  options.script = script;
  std::vector<nlohmann::json> turns;
  EventLog log([&turns](std::string_view line) {
    nlohmann::json record = nlohmann::json::parse(line);
    // The book's own jump to the spread it opens at is no turn of the finger.
    if (record["type"] == "page_turn" && record["animated"] == true) turns.push_back(record);
  });
  auto ran = RunSimulation(options, log);
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]["from"], 1);
  EXPECT_EQ(turns[0]["to"], 2);
}

}  // namespace
}  // namespace app
