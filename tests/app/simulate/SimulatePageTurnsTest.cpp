#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"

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

}  // namespace
}  // namespace app
