#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/Simulation.h"
#include "engine/assets/ContentLocator.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModeBase.h"
#include "game/story/TextData.h"
#include "game/story/TypewriterLine.h"
#include "support/FileText.h"
#include "tests/app/simulate/CouplingStage.h"

namespace app {
namespace {

using nlohmann::json;
using simulate_test::LoggedRun;
using simulate_test::RunLogged;

const std::filesystem::path kContent = RAILBOOK_SOURCE_DIR "/content";

// The text ids a story scene's game mode narrates, in order.
std::vector<std::string> TextIdsOf(const std::string& scene, const std::string& mode) {
  const json file =
      json::parse(test::FileText(kContent / ("Scenes/Stage/" + scene + ".scene.json")));
  for (const auto& object : file["objects"]) {
    for (const auto& component : object.value("components", json::array())) {
      if (component.value("type", "") == mode) return component["fields"]["textIds"];
    }
  }
  ADD_FAILURE() << scene << " has no " << mode;
  return {};
}

// The text ids of a stage on the story stage base (or, like the prologue, with its own
// game mode object).
std::vector<std::string> StoryLinesOf(const std::string& scene) {
  const json file =
      json::parse(test::FileText(kContent / ("Scenes/Stage/" + scene + ".scene.json")));
  for (const auto& object : file["objects"]) {
    for (const auto& override : object.value("overrides", json::array())) {
      if (override.value("type", "") == "GameModeStory") return override["fields"]["textIds"];
    }
  }
  return TextIdsOf(scene, "GameModeStory");
}

// What each id shows, as the child reads it: the table text without ruby markup and tags.
std::vector<std::string> PlainTexts(const std::vector<std::string>& ids) {
  const auto table = game::TextData::BuildTable(test::FileText(kContent / "text/TextData.json"),
                                                game::TextData::Language::Japanese);
  EXPECT_TRUE(table.Ok()) << table.ErrorMessage();
  std::vector<std::string> texts;
  for (const std::string& id : ids) {
    const auto found = table.Ok() ? table.Value().find(id) : table.Value().end();
    EXPECT_TRUE(table.Ok() && found != table.Value().end()) << "no text " << id;
    texts.push_back(found != table.Value().end() ? game::TypewriterLine::PlainText(found->second)
                                                 : id);
  }
  return texts;
}

SimulationOptions Scripted(const std::string& scene, const std::string& script) {
  SimulationOptions options;
  options.scene = scene;
  options.script = std::filesystem::path(RAILBOOK_FIXTURES_DIR) / script;
  return options;
}

std::vector<std::string> Field(const std::vector<json>& lines, const char* key) {
  std::vector<std::string> values;
  for (const auto& line : lines) values.push_back(line[key]);
  return values;
}

TEST(StorySimulationTest, TheProloguePlaysThroughToTheFirstPuzzleWithEveryLineInOrder) {
  SimulationOptions options = Scripted("000000_Story", "prologue-000000.json");
  bool alwaysThirty = true;
  options.afterFrame = [&alwaysThirty](engine::World& world, int) {
    alwaysThirty = alwaysThirty && world.GetTime().targetFrameRate == 30;
  };
  const LoggedRun run = RunLogged(options);
  EXPECT_TRUE(alwaysThirty);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();

  std::vector<std::string> ids = TextIdsOf("000000_Story", "GameModePrologue");
  ASSERT_GE(ids.size(), 2u);
  const std::vector<std::string> texts = PlainTexts(ids);
  const auto title = run.OfType("title_card");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]["id"], ids[0]);
  EXPECT_EQ(title[0]["text"], texts[0]);
  const auto lines = run.OfType("story_line");
  EXPECT_EQ(Field(lines, "id"), std::vector<std::string>(ids.begin() + 1, ids.end()));
  EXPECT_EQ(Field(lines, "text"), std::vector<std::string>(texts.begin() + 1, texts.end()));

  // The child moved the engine to the mark, then coupled the red car to it.
  const int move = run.Find("prologue_wait", {{"for", "move"}});
  const int connect = run.Find("prologue_wait", {{"for", "connect"}});
  const int couple = run.Find("couple", {{"car", "TrainMain_Right"}, {"with", "TrainRed_Car"}});
  const int saved = run.Find("pref", {{"key", "LastStage"}, {"value", 0}});
  const int sent = run.Find("analytics", {{"event", "ClearPrologue"}});
  const int next = run.Find("scene_load", {{"scene", "000001_Puzzle"}});
  ASSERT_GE(move, 0);
  ASSERT_GE(connect, 0);
  ASSERT_GE(couple, 0);
  ASSERT_GE(saved, 0);
  ASSERT_GE(sent, 0);
  ASSERT_GE(next, 0);
  EXPECT_LT(move, connect);
  EXPECT_LT(connect, couple);
  EXPECT_LT(run.Find("story_line", {{"id", ids.back()}}), saved);
  EXPECT_LT(saved, next);
}

TEST(StorySimulationTest, TapsPlayTheStoryStageThroughToTheNextScene) {
  std::string expectedNext;
  std::vector<int> frameRates;  // the target after each frame
  SimulationOptions options = Scripted("000004_Story", "story-000004.json");
  options.afterFrame = [&](engine::World& world, int frame) {
    if (frame == 2) expectedNext = game::GameModeBase::GetNextStageName();
    // The story stage's own frames, until it is finished: the fade out to the next stage
    // runs at the fades' rate.
    if (world.ActiveScene().Name() == "000004_Story" &&
        engine::Preferences::Instance().GetInt("LastStage", -1) != 4) {
      frameRates.push_back(world.GetTime().targetFrameRate);
    }
  };
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();

  // 30 frames a second while the stage sets up and fades in, then 15 for the pictures.
  ASSERT_GT(frameRates.size(), 60u);
  EXPECT_EQ(frameRates[5], 30);
  const auto lowered = std::find(frameRates.begin(), frameRates.end(), 15);
  ASSERT_NE(lowered, frameRates.end());
  // The fade-in takes a second of the 30 frames a second.
  EXPECT_GE(lowered - frameRates.begin(), 30);

  const std::vector<std::string> ids = StoryLinesOf("000004_Story");
  const auto lines = run.OfType("story_line");
  EXPECT_EQ(Field(lines, "id"), ids);
  EXPECT_EQ(Field(lines, "text"), PlainTexts(ids));
  // A piece of the picture per line: each tap that moves on releases the next one.
  EXPECT_EQ(run.OfType("story_segment_play").size(), ids.size());
  // A stop before each tap; the last piece plays on while the screen fades to the next
  // scene.
  EXPECT_EQ(run.OfType("story_segment_stop").size(), ids.size());

  const int saved = run.Find("pref", {{"key", "LastStage"}, {"value", 4}});
  ASSERT_GE(saved, 0);
  ASSERT_FALSE(expectedNext.empty());
  // The next scene loads, or (while it is not in the build list yet) its transition is
  // the one the game asked for.
  int next = run.Find("scene_load", {{"path", expectedNext}});
  if (next < 0) {
    for (size_t i = 0; i < run.lines.size() && next < 0; ++i) {
      const json& line = run.lines[i];
      if (line["type"] == "log" && line["message"].get<std::string>().find(
                                       "Scene transition to '" + expectedNext + "'") == 0) {
        next = static_cast<int>(i);
      }
    }
  }
  ASSERT_GE(next, 0) << "no way on to " << expectedNext;
  // 15 until the stage asks for the next scene (the fade and the book have their own rates).
  const int leaving = run.Find("scene_request", {{"scene", expectedNext}});
  const int leftAt = run.lines[leaving >= 0 ? leaving : next]["frame"];
  const auto left =
      frameRates.begin() +
      std::min<std::ptrdiff_t>(leftAt - 1, static_cast<std::ptrdiff_t>(frameRates.size()));
  ASSERT_LT(lowered, left);
  EXPECT_TRUE(std::all_of(lowered, left, [](int rate) { return rate == 15; }));
  EXPECT_LT(saved, next);
}

// Every story stage of the build list that a GameModeStory narrates.
std::vector<std::string> StoryStages() {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(kContent);
  auto& scenes = world.Service<engine::SceneManager>();
  std::vector<std::string> stages;
  if (!scenes.LoadBuildList("scenes.json")) return stages;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry* entry = scenes.GetBuildEntry(i);
    if (!entry || !entry->IsStage() || entry->name.find("Story") == std::string::npos) continue;
    if (test::FileText(kContent / entry->path).find("\"GameModeStory\"") != std::string::npos) {
      stages.push_back(entry->name);
    }
  }
  return stages;
}

// Where the game goes after a stage, read off the build list: the next stage of its story,
// the ending before story 8, the book after any other story, the last ending after the
// last stage of the game.
std::string FlowAfter(const std::string& scene) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(kContent);
  auto& scenes = world.Service<engine::SceneManager>();
  if (!scenes.LoadBuildList("scenes.json")) return "";
  const engine::BuildEntry* next = scenes.GetBuildEntry(scenes.BuildIndexOf(scene) + 1);
  if (!next || !next->IsStage()) return "Ending2";
  const int stage = std::stoi(scene.substr(0, 6));
  const int n = std::stoi(next->name.substr(0, 6));
  if (n == 800) return "Ending";
  return n / 100 == stage / 100 ? next->path : "MainMenu";
}

class EveryStoryStageTest : public testing::TestWithParam<std::string> {};

// A child who taps every now and then hears every line of the stage in order, and the
// stage saves and goes on as the build list has it.
TEST_P(EveryStoryStageTest, TapsPlayItToItsEndWithEveryLineInOrder) {
  const std::string scene = GetParam();
  const int stageNo = std::stoi(scene.substr(0, 6));
  SimulationOptions options;
  options.scene = scene;
  options.frames = 900;
  std::string expectedNext;
  options.touchSource = [scene](engine::World& world, int frame) {
    std::vector<engine::Touch> touches;
    // Taps in the middle of the screen, away from the menu button, while the stage runs.
    if (world.ActiveScene().Name() != scene || frame < 45) return touches;
    const engine::Vector2 middle{640.0f, 420.0f};
    if (frame % 12 == 0) touches.push_back({0, engine::TouchPhase::Began, middle});
    if (frame % 12 == 1) touches.push_back({0, engine::TouchPhase::Ended, middle});
    return touches;
  };
  options.afterFrame = [&](engine::World& world, int) {
    if (expectedNext.empty() && world.ActiveScene().Name() == scene) {
      expectedNext = game::GameModeBase::GetNextStageName();
    }
  };
  const LoggedRun run = RunLogged(options);
  ASSERT_TRUE(run.summary.Ok()) << run.summary.ErrorMessage();
  ASSERT_FALSE(expectedNext.empty());
  EXPECT_EQ(expectedNext, FlowAfter(scene));

  const std::vector<std::string> ids = StoryLinesOf(scene);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_LE(ids.size(), 4u);
  const int leaving = run.Find("scene_request", {{"scene", expectedNext}});
  ASSERT_GE(leaving, 0) << scene << " never asked for " << expectedNext;
  std::vector<json> lines;
  for (int i = 0; i < leaving; ++i) {
    if (run.lines[static_cast<size_t>(i)]["type"] == "story_line") {
      lines.push_back(run.lines[static_cast<size_t>(i)]);
    }
  }
  EXPECT_EQ(Field(lines, "id"), ids);
  EXPECT_EQ(Field(lines, "text"), PlainTexts(ids));
  const int saved = run.Find("pref", {{"key", "LastStage"}, {"value", stageNo}});
  ASSERT_GE(saved, 0);
  EXPECT_LT(saved, leaving);
  // And the next scene comes.
  const int next = expectedNext.find('/') != std::string::npos
                       ? run.Find("scene_load", {{"path", expectedNext}})
                       : run.Find("scene_load", {{"scene", expectedNext}});
  EXPECT_GT(next, leaving) << scene << " did not go on to " << expectedNext;
  const int error = run.Find("log", {{"level", "error"}});
  EXPECT_EQ(error, -1) << run.lines[static_cast<size_t>(std::max(error, 0))].dump();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryStoryStageTest, testing::ValuesIn(StoryStages()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "Stage" + info.param.substr(0, 6);
                         });

}  // namespace
}  // namespace app
