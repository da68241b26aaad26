/*
 * Plays the picture book headlessly and judges each run by its event log, comparing record
 * positions and fields. Play runs story 0 from seeded preferences; Replay then opens the book
 * again on what Play left in the shared data directory, so Play has to come first within a test. A
 * lookup gives the index of the first matching record, or a negative number when there is none, so
 * an index is asserted before it is used to read a line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/Simulation.h"
#include "engine/core/Log.h"
#include "support/TempDirectory.h"
#include "tests/app/simulate/CouplingStage.h"

namespace app {
namespace {

using nlohmann::json;
using simulate_test::LoggedRun;
using simulate_test::RunLogged;

const std::filesystem::path kFixtures = RAILBOOK_FIXTURES_DIR "/menu";
// From the book through every stage of story 0 and back.
const std::vector<std::string> kStoryZero{
    "MainMenu",     "000000_Story",  "000001_Puzzle", "000002_Puzzle", "000003_Puzzle",
    "000004_Story", "000005_Puzzle", "000006_Puzzle", "000007_Puzzle", "MainMenu"};
// Its puzzle stages.
const std::vector<int> kPuzzles{1, 2, 3, 5, 6, 7};

// Headless runs of the picture book in one data directory: story 0 played from the book,
// from the prologue to its story stage, then replayed from it.
class PictureBookRunTest : public testing::Test {
 protected:
  LoggedRun Play() {
    SimulationOptions options;
    options.scene = "MainMenu";
    options.script = kFixtures / "story0-play.json";
    // Only the first run is seeded. Replay passes no preferences file, since a fresh start state
    // would hide the progress it depends on.
    options.prefs = kFixtures / "story0-start-prefs.json";
    options.dataDir = data_.Path();
    return RunLogged(options);
  }
  LoggedRun Replay() {
    SimulationOptions options;
    options.scene = "MainMenu";
    options.script = kFixtures / "story0-replay.json";
    options.dataDir = data_.Path();
    return RunLogged(options);
  }
  // Collects stamp records from fromLine to the end of the log. The index must not be negative:
  // the cast would turn -1 into a huge value and the result would be empty.
  static std::vector<json> Stamps(const LoggedRun& run, int fromLine) {
    std::vector<json> stamps;
    for (size_t i = static_cast<size_t>(fromLine); i < run.lines.size(); ++i) {
      if (run.lines[i]["type"] == "stamp") stamps.push_back(run.lines[i]);
    }
    return stamps;
  }
  // Keeps the loads that replace the current scene. Windows such as MainMenuUI_Replay also log a
  // scene_load, but with another mode, so they don't disturb the comparison with kStoryZero.
  static std::vector<std::string> StageLoads(const LoggedRun& run) {
    std::vector<std::string> loads;
    for (const json& line : run.OfType("scene_load")) {
      if (line["mode"] == "single") loads.push_back(line["scene"]);
    }
    return loads;
  }

  engine::ScopedLogCapture quiet_;  // the narrated lines have no recorded voices yet
  test::TempDirectory data_{"picture-book-run"};
};

TEST_F(PictureBookRunTest, PlayingAStoryFromTheBookBringsBackStampsThatAnimateOnce) {
  const LoggedRun run = Play();
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  EXPECT_LT(run.Find("log", {{"level", "error"}}), 0);
  // Both lookups give the first match, so equal indexes mean no other stage is announced ahead of
  // stage 0.
  EXPECT_EQ(run.Find("next_stage", {{"stage", 0}}), run.Find("next_stage"));
  EXPECT_EQ(StageLoads(run), kStoryZero);
  for (int stage : kPuzzles) EXPECT_GE(run.Find("clear", {{"stage", stage}}), 0) << stage;

  // Back in the book: the eight new stamps in turn.
  int back = -1;
  // There is no break because the run also starts in MainMenu: the last load found is the return
  // from the story.
  for (size_t i = 0; i < run.lines.size(); ++i) {
    if (run.lines[i]["type"] == "scene_load" && run.lines[i]["scene"] == "MainMenu") {
      back = static_cast<int>(i);
    }
  }
  ASSERT_GE(back, 0);
  const std::vector<json> stamps = Stamps(run, back);
  ASSERT_EQ(stamps.size(), 8u);
  const int opened = run.lines[back]["frame"];
  // Stamps come half a second apart, which is 15 frames at 30 frames a second. Stamp 0 lands at
  // 0.5 s, 15 frames after the book opened; stamp 7 at 4.0 s, 120 frames after.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(stamps[i]["stage"], i);
    EXPECT_EQ(stamps[i]["animated"], true);
    EXPECT_DOUBLE_EQ(stamps[i]["seconds"].get<double>(), 0.5 * (i + 1));
    EXPECT_EQ(stamps[i]["frame"].get<int>() - opened, 15 * (i + 1));
  }
  // The story is completed: its replay is offered after the last stamp.
  const int window = run.Find("scene_load", {{"scene", "MainMenuUI_Replay"}});
  ASSERT_GE(window, 0);
  EXPECT_GT(run.lines[window]["frame"].get<int>(), stamps[7]["frame"].get<int>());
  EXPECT_GE(run.Find("pref", {{"key", "StampedStage"}, {"value", 7}}), 0);
  EXPECT_GE(run.Find("pref", {{"key", "StampedNext"}, {"value", 100}}), 0);
  // Story stages 0 and 4 leave a recording too, not just the puzzles. Stage 5, for example, gives
  // Replay000005.dat.
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 7}) {
    char name[32];
    std::snprintf(name, sizeof name, "Replay%06d.dat", stage);
    EXPECT_TRUE(std::filesystem::exists(data_.Path() / name)) << name;
  }
}

TEST_F(PictureBookRunTest, ReplayingACompletedStoryEndsInTheHeartWindowAndTheHeartsAreHandedOver) {
  // The recordings and the completed story come from this run, so there is nothing to replay
  // unless it succeeds.
  ASSERT_TRUE(Play().summary.Ok());
  const LoggedRun run = Replay();
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  EXPECT_LT(run.Find("log", {{"level", "error"}}), 0);
  // Opened again without new progress: every stamp at once.
  for (const json& stamp : run.OfType("stamp")) EXPECT_EQ(stamp["animated"], false) << stamp.dump();
  EXPECT_GE(run.Find("replay_start", {{"scene", "000000_Story"}}), 0);
  EXPECT_EQ(StageLoads(run), kStoryZero);
  // Every stage plays its recording to its clear, and the replay writes no progress.
  for (int stage : kPuzzles) EXPECT_GE(run.Find("clear", {{"stage", stage}}), 0) << stage;
  EXPECT_LT(run.Find("pref", {{"key", "LastStage"}}), 0);
  EXPECT_LT(run.Find("recording"), 0);

  const int window = run.Find("heart_window", {{"story", 0}});
  ASSERT_GE(window, 0);
  // The number of hearts is read from the log instead of being fixed here; the handover, the saved
  // points and the displayed score must then all agree with it.
  const int hearts = run.lines[window]["hearts"];
  EXPECT_GT(hearts, 0);
  EXPECT_EQ(run.lines[window]["praise"], "MenuHeartPraise01");
  const int handed = run.Find("hearts_handed", {{"story", 0}, {"count", hearts}});
  ASSERT_GE(handed, 0);
  EXPECT_GT(run.Find("pref", {{"key", "TenderHeart0000"}, {"value", 0}}), window);
  EXPECT_GT(run.Find("pref", {{"key", "LikePoint0000"}, {"value", hearts}}), window);
  // A missing record has a negative index and fails against handed, which is known to be at least
  // 0, so these two lines check presence and order at once.
  EXPECT_GE(run.Find("scene_unload", {{"scene", "MainMenuUI_Heart"}}), handed);
  EXPECT_GE(run.Find("like_score", {{"story", 0}, {"value", hearts}}), handed);
}

}  // namespace
}  // namespace app
