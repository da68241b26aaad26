#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/simulate/Simulation.h"
#include "engine/core/Log.h"
#include "game/devtools/SimulationEvents.h"
#include "support/TempDirectory.h"
#include "tests/app/simulate/CouplingStage.h"

namespace app {
namespace {

using nlohmann::json;
using simulate_test::kCouplingScene;
using simulate_test::kDragHeadOntoCar;
using simulate_test::LoggedRun;
using simulate_test::RunLogged;

class SimulationGameEventsTest : public testing::Test {
 protected:
  SimulationOptions Options(int frames) {
    SimulationOptions options;
    options.scene = kCouplingScene;
    options.frames = frames;
    options.script = simulate_test::WriteText(temp_ / "drag.json", kDragHeadOntoCar);
    return options;
  }

  engine::ScopedLogCapture quiet_;  // the puzzle mode misses its windows here
  test::TempDirectory temp_{"sim-events"};
};

TEST_F(SimulationGameEventsTest,
       DraggingTheHeadOntoTheCarLogsTheDragTheCouplingAndTheClearInOrder) {
  const LoggedRun run = RunLogged(Options(40));
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();

  const int heart = run.Find("heart", {{"kind", "train"}, {"object", "TrainRed_Head"}});
  const int advance =
      run.Find("car_state", {{"car", "TrainRed_Head"}, {"from", "Neutral"}, {"to", "Advance"}});
  const int couple = run.Find("couple", {{"car", "TrainRed_Head"}, {"with", "TrainRed_Car"}});
  const int connectEffect = run.Find("effect", {{"id", "EffectConnect"}});
  const int clear = run.Find("clear", {{"stage", 102}});
  const int carCleared =
      run.Find("car_state", {{"car", "TrainRed_Car"}, {"from", "Neutral"}, {"to", "Clear"}});
  ASSERT_GE(heart, 0);
  ASSERT_GE(advance, 0);
  ASSERT_GE(couple, 0);
  ASSERT_GE(connectEffect, 0);
  ASSERT_GE(clear, 0);
  ASSERT_GE(carCleared, 0);
  EXPECT_LT(advance, couple);
  EXPECT_LT(couple, clear);
  EXPECT_LT(clear, carCleared);
  // The grab comes first: the heart is given on the drag's first step, in Update; the
  // state switches in the late step of the same frame.
  EXPECT_LT(heart, advance);
  EXPECT_EQ(run.lines[heart]["frame"], run.lines[advance]["frame"]);

  // Nothing else moved before the coupling: the head's first switch is the drag.
  EXPECT_EQ(run.Find("car_state"), advance);
  // One heart for the head, however long it is dragged.
  EXPECT_EQ(run.OfType("heart").size(), 1u);
  EXPECT_EQ(run.lines[heart]["count"], 1);

  const json& joined = run.lines[couple];
  EXPECT_EQ(joined["chain"], "TrainRed_Car,TrainRed_Head");
  // The chain the log names is the one the cars end with.
  const json& cars = run.lines.back()["cars"];
  ASSERT_EQ(cars.size(), 2u);
  EXPECT_EQ(cars[0]["name"], "TrainRed_Head");
  EXPECT_EQ(cars[0]["chain"], json::array({"TrainRed_Car", "TrainRed_Head"}));

  // The coupling effect is asked for on the coupling frame, on the head, above the joint:
  // within the head's radius toward the car and 1.2 up.
  const json& effect = run.lines[connectEffect];
  EXPECT_EQ(effect["frame"], joined["frame"]);
  EXPECT_EQ(effect["parent"], "TrainRed_Head");
  EXPECT_NEAR(effect["y"].get<double>(), 1.2, 1e-4);
  EXPECT_NEAR(effect["z"].get<double>(), 0.4, 1e-4);
  const double headX = cars[0]["position"][0].get<double>();
  EXPECT_GT(effect["x"].get<double>(), 2.5);  // it moved
  EXPECT_LT(effect["x"].get<double>(), headX + 1.0);
}

TEST_F(SimulationGameEventsTest, AFlickOfTheDefaultLengthSetsTheHeadCoastingIntoTheCar) {
  // The finger lifts a unit and a half along the rail, well short of the car at 6.5.
  SimulationOptions options = Options(40);
  options.script = simulate_test::WriteText(temp_ / "flick.json", R"({"gestures": [
      {"type": "flick", "frame": 5, "from": {"world": [2.5, 0.5, 0.4]},
       "to": {"world": [4.0, 0.5, 0.4]}}]})");
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  const int coasting =
      run.Find("car_state", {{"car", "TrainRed_Head"}, {"from", "Advance"}, {"to", "Coasting"}});
  const int couple = run.Find("couple", {{"car", "TrainRed_Head"}, {"with", "TrainRed_Car"}});
  ASSERT_GE(coasting, 0);
  // Rolling on by itself after the lift, it reaches the car.
  ASSERT_GE(couple, 0);
  EXPECT_LT(coasting, couple);
  EXPECT_EQ(run.Find("car_state", {{"car", "TrainRed_Head"}, {"to", "Neutral"}}), -1);
}

TEST_F(SimulationGameEventsTest, TheGameStopsReportingWhenTheRunEnds) {
  ASSERT_FALSE(game::SimulationEvents::Active());
  const LoggedRun run = RunLogged(Options(8));
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  EXPECT_GE(run.Find("heart"), 0);
  // A sink left behind would point into the finished run.
  EXPECT_FALSE(game::SimulationEvents::Active());
}

TEST_F(SimulationGameEventsTest, ARunThatDoesNotListenLogsOnlyItsOwnRecords) {
  SimulationOptions options = Options(40);
  options.listen = false;
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  for (const json& line : run.lines) {
    const std::string type = line["type"];
    EXPECT_TRUE(type == "start" || type == "record_begin" || type == "recording" || type == "final")
        << line.dump();
  }
  // The game played all the same.
  EXPECT_EQ(run.lines.back()["cars"][0]["chain"], json::array({"TrainRed_Car", "TrainRed_Head"}));
}

// A run of a scene without touches.
LoggedRun RunScene(const std::string& scene, int frames) {
  SimulationOptions options;
  options.scene = scene;
  options.frames = frames;
  return RunLogged(options);
}

TEST_F(SimulationGameEventsTest, TextsFromTheTableAreLoggedAsTheyShowWithoutTheirMarkup) {
  const LoggedRun run = RunScene("Tests/Scenes/Story/RubyShowcase.scene.json", 10);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  const auto texts = run.OfType("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]["id"], "MenuHeartPraise03");
  EXPECT_EQ(texts[0]["text"], "ハートが いっぱい！ 森の みんなが 大喜び");
  EXPECT_EQ(texts[1]["id"], "MenuHeartPraise02");
  EXPECT_EQ(texts[1]["text"], "優しいね！ みんな にこにこ");
}

TEST_F(SimulationGameEventsTest, ASpeechBalloonLogsItsTextAndLeavesOnceItsSpeakerMoves) {
  SimulationOptions options;
  options.scene = "Tests/Scenes/Story/BalloonShowcase.scene.json";
  options.frames = 240;
  // The balloon has typed its text by frame 160; then the child drags its train.
  options.script = simulate_test::WriteText(temp_ / "balloon-drag.json", R"({"gestures": [
    {"type": "drag", "frame": 160, "from": {"world": [6.5, 0, 3.4]}, "to": {"world": [9, 0, 3.4]},
     "frames": 15}]})");
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  const int shown = run.Find("balloon_show", {{"balloon", "RedSays"}, {"id", "MenuHeartPraise02"}});
  const int gone = run.Find("balloon_hide", {{"balloon", "RedSays"}});
  ASSERT_GE(shown, 0);
  ASSERT_GE(gone, 0);
  EXPECT_GE(run.lines[static_cast<size_t>(shown)]["frame"].get<int>(), 90);  // three seconds in
  EXPECT_GT(run.lines[static_cast<size_t>(gone)]["frame"].get<int>(), 160);  // once dragged
}

// The picture in docs/content-format.md: the main character's balloon types its line.
TEST_F(SimulationGameEventsTest, TheMainCharactersBalloonShowsItsLine) {
  SimulationOptions options;
  options.scene = "Tests/Scenes/Story/MainCharacterBalloon.scene.json";
  options.frames = 120;
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  EXPECT_GE(run.Find("balloon_show", {{"balloon", "MainSays"}, {"id", "MenuHeartPraise02"}}), 0);
  EXPECT_LT(run.Find("balloon_hide", {{"balloon", "MainSays"}}), 0);
}

TEST_F(SimulationGameEventsTest, AStageLogsTheTextsOfItsWindows) {
  const LoggedRun run = RunScene("000001_Puzzle", 20);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  const int back = run.Find("text", {{"id", "StageMenuOpen"}, {"text", "メニュー"}});
  const int start = run.Find("text", {{"id", "StageStartTitle"}, {"text", "スタート！"}});
  ASSERT_GE(back, 0);
  ASSERT_GE(start, 0);
  EXPECT_LT(back, start);  // the stage's own window opens first
}

// The showcase's second main character has nothing that can pull: dragging its right half
// makes it tremble, and the drag moves nothing.
TEST_F(SimulationGameEventsTest, AMainCharacterThatCannotMoveLogsATremble) {
  SimulationOptions options;
  options.scene = "Tests/Scenes/Trains/MainCharacterShowcase.scene.json";
  options.frames = 30;
  options.script = simulate_test::WriteText(temp_ / "tremble.json", R"({"gestures": [
    {"type": "drag", "frame": 5, "from": {"world": [9.5, 0, 4.4]},
     "to": {"world": [11, 0, 4.4]}, "frames": 10}]})");
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  const auto trembles = run.OfType("tremble");
  ASSERT_EQ(trembles.size(), 1u);
  EXPECT_EQ(trembles[0]["train"], "TrainMainTurned");
  EXPECT_EQ(trembles[0]["car"], "TrainMain_Right");
  EXPECT_GE(run.Find("sound", {{"clip", "SoundCantMove"}}), 0);
  EXPECT_TRUE(run.OfType("couple").empty());
}

}  // namespace
}  // namespace app
