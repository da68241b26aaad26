#include "app/commands/AutoplayCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "support/TempDirectory.h"

namespace app {
namespace {

using game::GameModeBase;

// The build list the program was made with.
std::vector<engine::BuildEntry> ShippedBuildList() {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(DefaultContentDir());
  auto& scenes = world.Service<engine::SceneManager>();
  EXPECT_TRUE(scenes.LoadBuildList("scenes.json").Ok());
  std::vector<engine::BuildEntry> list;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i)
    list.push_back(*scenes.GetBuildEntry(i));
  return list;
}

// What a child's play from a first start gives on a build list, worked out from the rules
// of the flow: the next stage is the next build entry; a stage of another story leads to
// the book, 800 to the ending, the end of the stages to the book before story 8 and to
// "Ending2" from story 8 on; the book takes the hearts of the story just played and offers
// the next stage, when it is built.
struct FullPlay {
  std::vector<std::string> scenes;   // the main scenes in order
  bool finished = false;             // back on the title with nothing more to play
  std::optional<int> missingStage;   // the next stage the book cannot offer
  std::map<std::string, int> prefs;  // keys whose values follow from the flow alone
  std::map<int, int> stagesOfStory;
  std::set<int> heartsHanded;  // stories whose hearts went to their like score
  int lastStory = 0;
};

FullPlay PlayOf(const std::vector<engine::BuildEntry>& list) {
  FullPlay play;
  play.scenes = {"boot", "Title"};
  play.prefs["Agreement"] = 1;
  auto indexOf = [&list](int stage) -> std::optional<size_t> {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].IsStage() && GameModeBase::StageNoOfName(list[i].name) == stage) return i;
    }
    return std::nullopt;
  };
  std::optional<size_t> at = indexOf(0);
  if (!at) {
    play.missingStage = 0;
    return play;
  }
  for (;;) {
    const engine::BuildEntry& entry = list[*at];
    const int no = GameModeBase::StageNoOfName(entry.name);
    play.scenes.push_back(entry.name);
    play.prefs[GameModeBase::ClearNormalKey(no)] = 1;
    ++play.stagesOfStory[no / 100];
    play.lastStory = no / 100;
    play.prefs["LastStage"] = no;
    const bool stageFollows = *at + 1 < list.size() && list[*at + 1].IsStage();
    const int next =
        stageFollows ? GameModeBase::StageNoOfName(list[*at + 1].name) : no / 100 * 100 + 100;
    play.prefs["NextStage"] = next;
    if (stageFollows && next != 800 && next / 100 == no / 100) {
      ++*at;
      continue;
    }
    if (!stageFollows && no / 100 >= 8) {
      for (const char* scene : {"Ending2", "Ending", "Epilogue", "Title"}) {
        play.scenes.push_back(scene);
      }
      play.finished = true;
      return play;
    }
    if (next == 800) {
      for (const char* scene : {"Ending", "Epilogue", "Title"}) play.scenes.push_back(scene);
    }
    play.scenes.push_back("MainMenu");
    play.prefs["StampedStage"] = no;
    play.prefs["StampedNext"] = next;
    play.heartsHanded.insert(no / 100);
    at = indexOf(next);
    if (!at) {
      play.missingStage = next;
      return play;
    }
  }
}

// The hearts kind touches gave in the puzzles, by story, as the game tells them.
class PuzzleHearts {
 public:
  PuzzleHearts()
      : previous_(game::SimulationEvents::SetSink(
            [this](std::string_view type, const game::SimulationEvents::Fields&) {
              const std::string& scene = engine::World::Current().ActiveScene().Name();
              if (type == "heart" && scene.find("Puzzle") != std::string::npos) {
                ++byStory_[GameModeBase::CurrentStageNo / 100];
              }
            })) {}
  ~PuzzleHearts() { game::SimulationEvents::SetSink(std::move(previous_)); }
  PuzzleHearts(const PuzzleHearts&) = delete;
  PuzzleHearts& operator=(const PuzzleHearts&) = delete;

  int Of(int story) const {
    auto it = byStory_.find(story);
    return it == byStory_.end() ? 0 : it->second;
  }

 private:
  std::map<int, int> byStory_;
  game::SimulationEvents::Sink previous_;
};

std::vector<std::string> Names(const std::vector<AutoplayScene>& scenes) {
  std::vector<std::string> names;
  for (const AutoplayScene& scene : scenes) names.push_back(scene.name);
  return names;
}

std::map<std::string, int> StoredPreferences(const std::filesystem::path& dataDir) {
  engine::Preferences stored(dataDir / engine::Preferences::kFileName);
  std::map<std::string, int> values;
  for (const std::string& key : stored.Keys()) values[key] = stored.GetInt(key);
  return values;
}

TEST(AutoplayArgumentsTest, TakeTheSceneTheFolderAndTheSizeAndRefuseWhatTheyDoNotKnow) {
  AutoplayArguments arguments;
  arguments.from = "MainMenu";
  arguments.dataDir = "play";
  arguments.size = "1024x768";
  auto options = ReadAutoplayArguments(arguments);
  ASSERT_TRUE(options) << options.ErrorMessage();
  EXPECT_EQ(options->from, "MainMenu");
  EXPECT_EQ(options->dataDir, "play");
  EXPECT_EQ(options->size.x, 1024);
  EXPECT_EQ(options->size.y, 768);

  EXPECT_NE(ReadAutoplayArguments({}, {"--frames"}).ErrorMessage().find("'--frames'"),
            std::string::npos);
  arguments.size = "wide";
  EXPECT_FALSE(ReadAutoplayArguments(arguments));
}

TEST(AutoplayCommandTest, AnUnknownStartingSceneIsRefusedInOneLine) {
  AutoplayArguments arguments;
  arguments.from = "Nowhere";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunAutoplayCommand(arguments), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("railbook autoplay: ", 0), 0u) << err;
  EXPECT_NE(err.find("Nowhere"), std::string::npos) << err;
}

// From a fresh data directory the child plays every stage the build list holds, in the
// order the flow gives, and leaves the progress a child's full play leaves: every key of
// the progress store. Once all stories are built the run ends on the title after the
// epilogue; while a story is missing, it stops in the book at its first stage.
TEST(AutoplayTest, AFirstStartPlaysThroughTheBuildListAndLeavesTheProgressOfAFullPlay) {
  test::TempDirectory data("autoplay-full");
  const FullPlay expected = PlayOf(ShippedBuildList());
  ASSERT_FALSE(expected.missingStage == 0) << "the build list has no first stage";

  AutoplayOptions options;
  options.dataDir = data.Path();
  std::vector<AutoplayScene> told;
  PuzzleHearts hearts;
  auto report =
      RunAutoplay(options, [&told](const AutoplayScene& scene) { told.push_back(scene); });

  EXPECT_EQ(Names(told), expected.scenes);
  if (expected.finished) {
    ASSERT_TRUE(report) << report.ErrorMessage();
    EXPECT_EQ(Names(report->scenes), expected.scenes);
  } else {
    ASSERT_FALSE(report);
    const std::string missing = std::to_string(*expected.missingStage);
    EXPECT_NE(report.ErrorMessage().find("MainMenu"), std::string::npos) << report.ErrorMessage();
    EXPECT_NE(report.ErrorMessage().find("next stage " + missing + " "), std::string::npos)
        << report.ErrorMessage();
    EXPECT_NE(report.ErrorMessage().find("not in the build list"), std::string::npos)
        << report.ErrorMessage();
  }
  for (const AutoplayScene& scene : told) {
    EXPECT_GT(scene.frames, 0) << scene.name;
    if (scene.name.find("Puzzle") != std::string::npos) {
      EXPECT_GT(scene.drags, 0) << scene.name;
    }
  }

  const std::map<std::string, int> stored = StoredPreferences(data.Path());
  std::map<std::string, int> wanted = expected.prefs;
  for (const auto& [story, stages] : expected.stagesOfStory) {
    // A heart per stage finished and one per kind touch in its puzzles.
    const int earned = stages + hearts.Of(story);
    if (expected.heartsHanded.count(story)) {
      wanted[GameModeBase::TenderHeartKey(story)] = 0;
      wanted[GameModeBase::LikePointKey(story)] = earned;
    } else {
      wanted[GameModeBase::TenderHeartKey(story)] = earned;
    }
  }
  EXPECT_EQ(stored, wanted);
  // Every stage left its recording.
  for (const auto& [key, value] : expected.prefs) {
    if (key.rfind("ClearNormal", 0) != 0) continue;
    const std::string file = "Replay" + key.substr(std::string("ClearNormal").size()) + ".dat";
    EXPECT_TRUE(std::filesystem::exists(data.Path() / file)) << file;
  }
}

TEST(AutoplayTest, FromEnding2TheClosingScenesLeadBackToTheTitleAndTheRunEndsThere) {
  AutoplayOptions options;
  options.from = "Ending2";
  auto report = RunAutoplay(options);
  ASSERT_TRUE(report) << report.ErrorMessage();
  EXPECT_EQ(Names(report->scenes),
            (std::vector<std::string>{"Ending2", "Ending", "Epilogue", "Title"}));
  int frames = 0;
  for (const AutoplayScene& scene : report->scenes) frames += scene.frames;
  EXPECT_EQ(frames, report->frames);
  EXPECT_GT(report->seconds, 30.0);
}

TEST(AutoplayTest, AGamePlayedThroughHasNothingLeftInTheBook) {
  test::TempDirectory data("autoplay-book");
  {
    // Every story finished and stamped: the book has no next stage to offer.
    engine::Preferences prefs(data.Path() / engine::Preferences::kFileName);
    prefs.SetInt("Agreement", 1);
    prefs.SetInt("LastStage", 911);
    prefs.SetInt("NextStage", 1000);
    prefs.SetInt("StampedStage", 911);
    prefs.SetInt("StampedNext", 1000);
    ASSERT_TRUE(prefs.Save().Ok());
  }
  AutoplayOptions options;
  options.dataDir = data.Path();
  std::vector<AutoplayScene> told;
  auto report =
      RunAutoplay(options, [&told](const AutoplayScene& scene) { told.push_back(scene); });
  ASSERT_FALSE(report);
  EXPECT_EQ(Names(told), (std::vector<std::string>{"boot", "Title", "MainMenu"}));
  EXPECT_EQ(report.ErrorMessage().rfind("MainMenu, frame ", 0), 0u) << report.ErrorMessage();
  EXPECT_NE(report.ErrorMessage().find("no button for the next stage 1000"), std::string::npos)
      << report.ErrorMessage();
}

TEST(AutoplayTest, TheChildTurnsTheBookBackToTheSpreadOfTheNextStage) {
  test::TempDirectory data("autoplay-turn");
  {
    // The book last showed story 1 as next, so it opens at story 1's spread; the stage to
    // play is stage 4 of story 0, one spread back.
    engine::Preferences prefs(data.Path() / engine::Preferences::kFileName);
    prefs.SetInt("Agreement", 1);
    prefs.SetInt("LastStage", 3);
    prefs.SetInt("NextStage", 4);
    prefs.SetInt("StampedStage", 3);
    prefs.SetInt("StampedNext", 100);
    ASSERT_TRUE(prefs.Save().Ok());
  }
  AutoplayOptions options;
  options.dataDir = data.Path();
  options.until = "000005_Puzzle";
  std::vector<AutoplayScene> told;
  auto report =
      RunAutoplay(options, [&told](const AutoplayScene& scene) { told.push_back(scene); });
  ASSERT_TRUE(report) << report.ErrorMessage();
  EXPECT_EQ(Names(told), (std::vector<std::string>{"boot", "Title", "MainMenu", "000004_Story",
                                                   "000005_Puzzle"}));
  engine::Preferences stored(data.Path() / engine::Preferences::kFileName);
  EXPECT_EQ(stored.GetInt("ClearNormal000004", 0), 1);
}

TEST(AutoplayTest, ASceneWhereNothingHappensIsStuckAndSaysWhatTheChildWasDoing) {
  AutoplayOptions options;
  options.from = "RailTestStage";
  options.stuckFrames = 45;
  std::vector<AutoplayScene> told;
  auto report =
      RunAutoplay(options, [&told](const AutoplayScene& scene) { told.push_back(scene); });
  ASSERT_FALSE(report);
  EXPECT_NE(report.ErrorMessage().find("RailTestStage"), std::string::npos)
      << report.ErrorMessage();
  EXPECT_NE(report.ErrorMessage().find("stuck: no scene came or went for 45 frames"),
            std::string::npos)
      << report.ErrorMessage();
  EXPECT_NE(report.ErrorMessage().find("no game mode the child knows"), std::string::npos)
      << report.ErrorMessage();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].name, "RailTestStage");
  EXPECT_EQ(told[0].frames, options.stuckFrames + 1);
}

}  // namespace
}  // namespace app
