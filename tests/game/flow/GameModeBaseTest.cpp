/*
 * Checks how finishing a stage becomes saved progress and a next scene, and what happens when a
 * change of scene succeeds, is asked for twice or fails. Scenes come from memory, while
 * preferences and recordings go to a scratch folder. A test sets the static flags, calls Open to
 * load a scene and get its mode, then saves or starts a transition and looks at the preferences,
 * statics, log and files. In the scene names the digits give the stage number, with the story in
 * the hundreds: "000205_Puzzle" is stage 205 of story 2. The later fixtures add the UI layer, so
 * that fades can be measured as well.
 */
#include "game/flow/GameModeBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"
#include "game/trains/TrainColor.h"
#include "game/ui/UISystem.h"
#include "support/TempDirectory.h"

namespace game {
namespace {

// Adds only a type name and passes its description on to DescribeBase, so what the tests see is
// the behaviour of GameModeBase itself. The name must match the "type" in the scene text and the
// name given to Register.
class TestMode : public GameModeBase {
 public:
  std::string TypeName() const override { return "TestMode"; }
  static void Describe(engine::ComponentType<TestMode>& type) { DescribeBase(type); }
};

// A build list of a few stages around story borders, each scene holding a TestMode.
class GameModeBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests set EasyMode and ReplayMode and leave them set, so the statics are cleared both before
    // and after each test.
    GameModeBase::ResetStaticState();
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    auto files = std::make_shared<engine::MemoryContentSource>();
    const std::string scene =
        R"({"objects": [{"name": "GameMode", "components": [{"type": "TestMode"}]}]})";
    std::vector<engine::BuildEntry> list;
    for (const char* name : {"Title", "MainMenu"}) {
      files->Add(std::string("Scenes/") + name + ".scene.json", scene);
      list.push_back({name, std::string("Scenes/") + name + ".scene.json"});
    }
    // The gaps matter: 207 is followed by 300 and 701 by 800, each a step into another story, and
    // nothing follows 901. "Ending" is left out of the whole list, so tests can compare that name
    // but not load it.
    for (const char* name : {"000205_Puzzle", "000206_Puzzle", "000207_Puzzle", "000300_Story",
                             "000701_Puzzle", "000800_Story", "000901_Puzzle"}) {
      const std::string path = std::string("Scenes/Stage/") + name + ".scene.json";
      files->Add(path, scene);
      list.push_back({name, path});
    }
    files->Add("Scenes/Ending2.scene.json", scene);
    list.push_back({"Ending2", "Scenes/Ending2.scene.json"});
    // Listed, but its file cannot be read as a scene.
    files->Add("Scenes/Broken.scene.json", R"({"objects": [{"name": "A", "colour": 1}]})");
    // Being listed, it is accepted when asked for and fails only once its file is read, unlike a
    // name that is not in the list.
    list.push_back({"Broken", "Scenes/Broken.scene.json"});
    // The locator gets this same object, so files that a derived fixture adds later through files_
    // are found too.
    files_ = files;
    world.Service<engine::ContentLocator>().SetSource(files);
    world.Service<engine::ComponentRegistry>().Register<TestMode>("TestMode");
    ASSERT_TRUE(world.Service<engine::SceneManager>().SetBuildList(list).Ok());
    InputUtility::Create();
  }
  void TearDown() override {
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  // One step is enough for these in-memory scenes to load. The result is null when no TestMode
  // came up, as when the scene failed to load.
  TestMode* Open(const std::string& name) {
    world.Service<engine::SceneManager>().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    world.Step();
    return world.FindObjectOfType<TestMode>();
  }
  // The fallback should differ from the value a test expects, or a key that was never written
  // would pass unnoticed.
  int Pref(const std::string& key, int fallback) {
    return engine::Preferences::Instance().GetInt(key, fallback);
  }

  // Declared first and so destroyed last, after the world and the storage that use the folder.
  test::TempDirectory temp_{"gamemode"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  engine::World world;
  std::shared_ptr<engine::MemoryContentSource> files_;
};

// Traces stage 205: LastStage becomes 205, NextStage 206 because that stage is listed, the stamp
// key carries 000205, and the heart key carries the story, 205 / 100 = 2.
TEST_F(GameModeBaseTest, FinishingAStageLeadsToTheNextOfItsStory) {
  TestMode* mode = Open("000205_Puzzle");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(GameModeBase::CurrentStageNo, 205);
  // Opening a numbered stage is enough to start its recording.
  EXPECT_TRUE(InputUtility::Get()->IsRecording());
  mode->SaveStageNo();
  EXPECT_EQ(Pref("LastStage", -1), 205);
  EXPECT_EQ(Pref("NextStage", 0), 206);
  EXPECT_EQ(Pref("ClearNormal000205", 0), 1);
  EXPECT_EQ(Pref("TenderHeart0002", 0), 1);
  EXPECT_EQ(GameModeBase::newClearStages, (std::vector<int>{205}));
  EXPECT_EQ(GameModeBase::GetNextStageName(), "Scenes/Stage/000206_Puzzle.scene.json");
}

// The stage after 207 is 300. NextStage still moves on to it, but the story number changes from 2
// to 3, so the next scene is the menu and not the stage.
TEST_F(GameModeBaseTest, TheEndOfAStoryLeadsToTheMenu) {
  Open("000207_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("NextStage", 0), 300);
  EXPECT_EQ(GameModeBase::GetNextStageName(), "MainMenu");
}

// 701 is followed by 800, and entering story 8 goes by way of the ending. The second answer
// differs although nothing is saved in between, so ReplayMode is looked at when the name is asked
// for and not when the stage is saved.
TEST_F(GameModeBaseTest, TheLastStageBeforeStoryEightLeadsToTheEndingButNotInAReplay) {
  TestMode* mode = Open("000701_Puzzle");
  mode->SaveStageNo();
  EXPECT_EQ(Pref("NextStage", 0), 800);
  EXPECT_EQ(GameModeBase::GetNextStageName(), "Ending");
  GameModeBase::ReplayMode = true;
  EXPECT_EQ(GameModeBase::GetNextStageName(), "MainMenu");
}

// No stage follows 901, so NextStage becomes 1000, the start of a story 10 that the list does not
// have.
TEST_F(GameModeBaseTest, TheLastStageOfTheGame) {
  Open("000901_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("NextStage", 0), 1000);
  EXPECT_EQ(GameModeBase::GetNextStageName(), "Ending2");
  GameModeBase::ReplayMode = true;
  EXPECT_EQ(GameModeBase::GetNextStageName(), "MainMenu");
}

// Until the later stories are built, the last stage there is of an earlier story.
TEST_F(GameModeBaseTest, TheLastStageBuiltBeforeTheEndingLeadsToTheMenu) {
  // With 206 gone from the list, NextStage jumps from 205 to 300, the start of the next story,
  // though that is not listed either. Ending2 is listed, which shows that being the last stage
  // built is not enough to reach it.
  ASSERT_TRUE(world.Service<engine::SceneManager>()
                  .SetBuildList({{"MainMenu", "Scenes/MainMenu.scene.json"},
                                 {"000205_Puzzle", "Scenes/Stage/000205_Puzzle.scene.json"},
                                 {"Ending2", "Scenes/Ending2.scene.json"}})
                  .Ok());
  Open("000205_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("NextStage", 0), 300);
  EXPECT_EQ(GameModeBase::GetNextStageName(), "MainMenu");
}

TEST_F(GameModeBaseTest, EasyModeWritesProgressButNoStamp) {
  // Set before Open, since a mode keeps the difficulty it was started in.
  GameModeBase::EasyMode = true;
  Open("000206_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("ClearNormal000206", 0), 0);
  // The check above would also pass if a 0 had been stored; this one shows that the key was never
  // written.
  EXPECT_FALSE(engine::Preferences::Instance().HasKey("ClearNormal000206"));
  EXPECT_TRUE(GameModeBase::newClearStages.empty());
  EXPECT_EQ(Pref("LastStage", -1), 206);
  EXPECT_EQ(Pref("NextStage", 0), 207);
  EXPECT_EQ(Pref("TenderHeart0002", 0), 1);
}

// One row gives the flag at the start and at the save. The stamp depends on the first alone:
// stamped is the opposite of startedEasy in all four rows.
struct StartedModeCase {
  const char* name;
  bool startedEasy;
  bool easyAtSave;  // the flag when the stage is finished
  bool stamped;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const StartedModeCase& c, std::ostream* os) { *os << c.name; }

class GameModeBaseStartedModeTest : public GameModeBaseTest,
                                    public testing::WithParamInterface<StartedModeCase> {};

// The flag is process-wide and a way out that failed may have switched it; the stage
// still saves by the mode the child played it in.
TEST_P(GameModeBaseStartedModeTest, AStageIsSavedByTheModeItWasStartedIn) {
  GameModeBase::EasyMode = GetParam().startedEasy;
  TestMode* mode = Open("000206_Puzzle");
  EXPECT_EQ(mode->StartedInEasyMode(), GetParam().startedEasy);
  // Switched between opening and saving, so a save that read the static flag again would fail the
  // two rows where the flags differ.
  GameModeBase::EasyMode = GetParam().easyAtSave;
  mode->SaveStageNo();
  EXPECT_EQ(engine::Preferences::Instance().HasKey("ClearNormal000206"), GetParam().stamped);
  EXPECT_EQ(GameModeBase::newClearStages.empty(), !GetParam().stamped);
  // Progress and the heart are written in every row; only the stamp depends on the mode.
  EXPECT_EQ(Pref("LastStage", -1), 206);
  EXPECT_EQ(Pref("TenderHeart0002", 0), 1);
}

// All four combinations of the two flags. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, GameModeBaseStartedModeTest,
                         testing::Values(StartedModeCase{"EasyThenSwitchedOff", true, false, false},
                                         StartedModeCase{"NormalThenSwitchedOn", false, true, true},
                                         StartedModeCase{"EasyThroughout", true, true, false},
                                         StartedModeCase{"NormalThroughout", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModeBaseTest, AnAlreadyStampedStageIsNotStampedAgain) {
  // The stamp is there before the stage is finished, so newClearStages must stay empty: it lists
  // first clears only.
  engine::Preferences::Instance().SetInt("ClearNormal000205", 1);
  Open("000205_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("ClearNormal000205", 0), 1);
  EXPECT_TRUE(GameModeBase::newClearStages.empty());
}

TEST_F(GameModeBaseTest, ReplaysLeaveTheHeartsAlone) {
  GameModeBase::ReplayMode = true;
  // No recording exists for this stage, so opening it in replay mode logs a message, which is
  // captured here.
  engine::ScopedLogCapture log;
  Open("000205_Puzzle")->SaveStageNo();
  EXPECT_EQ(Pref("TenderHeart0002", 0), 0);
}

// Title has no digits to read a number from, so CurrentStageNo keeps the 205 of the stage before,
// while that stage's recording no longer runs.
TEST_F(GameModeBaseTest, ScenesWithoutAStageNumberStartNoRecording) {
  Open("000205_Puzzle");
  Open("Title");
  EXPECT_EQ(GameModeBase::CurrentStageNo, 205);
  EXPECT_FALSE(InputUtility::Get()->IsRecording());
}

TEST_F(GameModeBaseTest, AReplayWithoutARecordingIsLoggedAndTheStagePlaysLive) {
  GameModeBase::ReplayMode = true;
  engine::ScopedLogCapture log;
  Open("000206_Puzzle");
  EXPECT_TRUE(log.Contains("Replay000206.dat"));
  EXPECT_FALSE(InputUtility::Get()->IsReplaying());
  EXPECT_EQ(GameModeBase::CurrentStageNo, 206);
}

// The first half makes a real recording in easy mode by leaving the stage. Both flags are then
// flipped, so EasyMode can only be true at the end if opening the replay took it from the
// recording.
TEST_F(GameModeBaseTest, ARecordedStageReplaysInItsEasyMode) {
  GameModeBase::EasyMode = true;
  TestMode* mode = Open("000205_Puzzle");
  world.Step();
  engine::StartRoutine(*mode, mode->TransitScene("MainMenu"));
  // Gives the transition time to finish before the flags change.
  for (int i = 0; i < 3; ++i) world.Step();
  GameModeBase::EasyMode = false;
  GameModeBase::ReplayMode = true;
  Open("000205_Puzzle");
  EXPECT_TRUE(GameModeBase::EasyMode);
}

// Both routines start in the same frame with no step between them, so the second meets the first
// while it is still under way.
TEST_F(GameModeBaseTest, ASecondTransitionDuringTheFirstLoadsNothing) {
  TestMode* mode = Open("000205_Puzzle");
  std::vector<std::string> loaded;
  // Added after Open, so the stage's own load is not in the list. The callback refers to a local,
  // so no scene may load after the test body ends.
  world.Service<engine::SceneManager>().AddSceneLoaded(
      [&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.Name()); });
  engine::StartRoutine(*mode, mode->TransitScene("MainMenu"));
  engine::StartRoutine(*mode, mode->TransitScene("Title"));
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(loaded, (std::vector<std::string>{"MainMenu"}));
  // Leaving the stage also writes its recording, under the number 205.
  EXPECT_TRUE(std::filesystem::exists(InputUtility::ReplayFilePath(205)));
}

// With the UI layer, so that transitions fade the screen.
class GameModeBaseFadeTest : public GameModeBaseTest {
 protected:
  void SetUp() override {
    // Must come first: it creates files_ and the build list that the lines below rely on.
    GameModeBaseTest::SetUp();
    files_->Add("Prefabs/UISystem.prefab.json", R"({"root": {"name": "UISystem",
        "components": [{"type": "Canvas"}],
        "children": [{"name": "Finger0", "active": false}, {"name": "Finger1", "active": false},
                     {"name": "Finger2", "active": false}, {"name": "Finger3", "active": false},
                     {"name": "FadePanel", "components": [{"type": "Image"}]}]}})");
    ASSERT_TRUE(world.Service<engine::AssetRegistry>()
                    .AddEntry({"UISystem", "prefab", "Prefabs/UISystem.prefab.json", {}, {}})
                    .Ok());
    ResourceLoader::Create();
    // Comes after the prefab is registered and the loader exists, and the step after it lets the
    // setup finish before it is checked.
    UISystem::Create();
    world.Step();
    ASSERT_TRUE(UISystem::Get()->IsSetuped());
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // A stage whose screen has faded in.
  TestMode* OpenUncovered(const std::string& name) {
    // A fade of 0.1 seconds is 3 frames at 30 a second, so 5 steps leave a margin. The panel
    // turning inactive is what counts as uncovered.
    TestMode* mode = Open(name);
    UISystem::Get()->FadeIn(0.1f);
    Steps(5);
    EXPECT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
    return mode;
  }
  // Looks in two places: a scene may already be in the manager's list without being loaded, or the
  // manager may report a load of its own.
  bool AnySceneLoading() {
    auto& scenes = world.Service<engine::SceneManager>();
    for (int i = 0; i < scenes.SceneCount(); ++i) {
      if (!scenes.GetSceneAt(i)->IsLoaded()) return true;
    }
    return scenes.IsLoading();
  }
};

struct FailedTransitCase {
  const char* name;
  const char* target;
  float darkest;  // the most the screen may be covered before it comes back
};

void PrintTo(const FailedTransitCase& c, std::ostream* os) { *os << c.name; }

class GameModeBaseFailedTransitTest : public GameModeBaseFadeTest,
                                      public testing::WithParamInterface<FailedTransitCase> {};

// A scene that is not there, or cannot be read, must not leave the child on a covered
// screen in a stage that can never be left again, nor make the child wait through a
// fade for nothing.
TEST_P(GameModeBaseFailedTransitTest, IsLoggedAndTheStageStaysUncoveredAndRecording) {
  const std::string target = GetParam().target;
  TestMode* mode = OpenUncovered("000205_Puzzle");
  ASSERT_NE(mode, nullptr);
  UISystem* ui = UISystem::Get();
  engine::ScopedLogCapture log;
  engine::StartRoutine(*mode, mode->TransitScene(target));
  // Sampled before the first step, so a fade that darkened the screen in the very frame of the
  // request would count as well.
  float darkest = ui->FadePanelImage()->Alpha();
  // Two seconds at 30 frames a second, keeping the highest alpha seen in any frame.
  for (int i = 0; i < 2 * 30; ++i) {
    world.Step();
    darkest = std::max(darkest, ui->FadePanelImage()->Alpha());
  }
  EXPECT_LE(darkest, GetParam().darkest);
  EXPECT_EQ(world.ActiveScene().Name(), "000205_Puzzle");
  // The same pointer as before, so the stage went on and was not loaded afresh.
  EXPECT_EQ(world.FindObjectOfType<TestMode>(), mode);
  EXPECT_TRUE(log.Contains("Scene transition to '" + target + "' failed")) << target;
  // Uncovered, touches reach the stage, its recording goes on, and nothing holds the
  // transition guard.
  EXPECT_FALSE(ui->FadePanel()->ActiveSelf());
  EXPECT_FLOAT_EQ(ui->FadePanelImage()->Alpha(), 0.0f);
  EXPECT_TRUE(InputUtility::Get()->IsRecording());
  EXPECT_FALSE(AnySceneLoading());

  // The next transition goes through.
  engine::StartRoutine(*mode, mode->TransitScene("MainMenu"));
  // Long enough for a whole fade and load. If the failed attempt had left the transition guard
  // set, this one would be ignored and the stage would still be active.
  Steps(2 * 30);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
  EXPECT_TRUE(std::filesystem::exists(InputUtility::ReplayFilePath(205)));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, GameModeBaseFailedTransitTest,
    testing::Values(
        // Refused at once: no fade at all, and the log says so in the same frame.
        FailedTransitCase{"NotInTheBuildList", "Nowhere", 0.0f},
        FailedTransitCase{"AnEndingNotInTheBuildList", "EndingNowhere", 0.0f},
        // Fails when its file is read, in the next frame: the fade turns back at once.
        FailedTransitCase{"AFileThatCannotBeRead", "Broken", 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no step between the request and the checks: a routine runs up to its first wait as soon
// as it is started, so the refusal must come before any wait.
TEST_F(GameModeBaseFadeTest, ARefusedTransitionIsLoggedInTheFrameItIsAskedFor) {
  TestMode* mode = OpenUncovered("000205_Puzzle");
  engine::ScopedLogCapture log;
  engine::StartRoutine(*mode, mode->TransitScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Scene transition to 'Nowhere' failed: no scene 'Nowhere'"));
  EXPECT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
}

// Grass is added between the two train textures to show that it is left out and takes no index, so
// TrainRed is 0 and TrainBlue is 1. Lookup has three outcomes: an index, -1 when no colour
// matches, and no value once the mode is gone.
TEST_F(GameModeBaseTest, CarsTakeTheirColourFromTheTrainTexturesWhileTheModeLives) {
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.AddEntry({"TrainRed", "texture", "textures/TrainRed.png", {}, {}}).Ok());
  ASSERT_TRUE(assets.AddEntry({"Grass", "texture", "textures/Grass.png", {}, {}}).Ok());
  ASSERT_TRUE(assets.AddEntry({"TrainBlue", "texture", "textures/TrainBlue.png", {}, {}}).Ok());
  TestMode* mode = Open("000205_Puzzle");
  EXPECT_EQ(mode->TrainColorTypeList(), (std::vector<std::string>{"TrainRed", "TrainBlue"}));
  EXPECT_EQ(TrainColor::Lookup("TrainBlue_3"), 1);
  EXPECT_EQ(TrainColor::Lookup("Grey_1"), -1);
  world.Destroy(mode->GetGameObject());
  // The object goes away during the step, not at the call to Destroy.
  world.Step();
  EXPECT_FALSE(TrainColor::Lookup("TrainBlue_3").has_value());
}

// Stage keys are padded to six digits and story keys to four.
TEST_F(GameModeBaseTest, KeysAreFormattedWithLeadingZeros) {
  EXPECT_EQ(GameModeBase::ClearNormalKey(205), "ClearNormal000205");
  EXPECT_EQ(GameModeBase::TenderHeartKey(2), "TenderHeart0002");
  EXPECT_EQ(GameModeBase::LikePointKey(9), "LikePoint0009");
}

}  // namespace
}  // namespace game
