/*
 * Runs puzzle stages in a simulated world and checks what the player would see, hear and find
 * saved. Open builds a stage from a few rows of text and attaches listeners for scene loads and
 * clears; the tests then couple cars, step frames until something happens and compare the recorded
 * lists. Static mode flags, the screen size and a replaced preferences store are set before Open,
 * so that the stage starts under them. Preferences and the analytics log live in a temporary
 * directory that lasts for one test.
 */
#include "game/flow/GameModePuzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/GameComponents.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/interaction/PlayerController.h"
#include "game/story/TextData.h"
#include "game/trains/TrainClearState.h"
#include "support/CaseName.h"
#include "support/TempDirectory.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

constexpr const char* kWindowScene = R"({"objects": [{"name": "Window"}]})";

// The scenes of a few stages around story borders and every window a puzzle stage opens.
const std::vector<std::string> kStageNames = {"000205_Puzzle", "000206_Puzzle", "000701_Puzzle",
                                              "000800_Story"};
const std::vector<std::string> kWindowNames = {
    "StageUI",        "StageUI_Start",  "StageUI_Easy", "StageUI_Gohoubi", "StageUI_Clear1",
    "StageUI_Clear2", "StageUI_Clear3", "MainMenu",     "Ending"};

std::string StagePath(const std::string& name) { return "Scenes/Stage/" + name + ".scene.json"; }

// A puzzle stage on two straight lines (rows 0 and 2). Cars are given as one text per row:
// 'R', 'B', 'G' a car of that colour at that cell, '.' no car; cars side by side start
// coupled.
class GameModePuzzleTest : public testing::Test {
 protected:
  // Static mode flags are cleared first, because an earlier test may have left them set. The
  // replaced preferences and event sink are kept as members so that the destructor can put them
  // back.
  GameModePuzzleTest() {
    GameModeBase::ResetStaticState();
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    previousSink_ =
        SimulationEvents::SetSink([this](std::string_view type, const SimulationEvents::Fields&) {
          events.emplace_back(type);
        });
    {
      // The stage registered the rail and car types already; registering again only warns.
      engine::ScopedLogCapture quiet;
      RegisterGameComponents(stage.world.Service<engine::ComponentRegistry>());
    }
    stage.Line(0, 0, 11);
    stage.Line(2, 0, 11);
  }
  // Runs while `stage` and its world still exist, since members are destroyed only after this
  // body. Events emitted while the world is torn down therefore go to the restored sink and not to
  // a lambda whose fixture is half gone.
  ~GameModePuzzleTest() override {
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  // Tests fill this with designated initialisers, which must follow the order of the fields.
  // `name` has to be one of kStageNames, as no other stage gets into the build list.
  struct StageOptions {
    std::string name = "000205_Puzzle";
    std::vector<std::string> rows;
    bool gohoubi = false;
    bool manipulators = true;
  };

  // Makes the stage scene the active one, with its rail grid, game mode and cars.
  void Open(const StageOptions& options) {
    auto files = std::make_shared<LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files->Add("Tests/SoundPlayer.prefab.json", kSoundPlayerPrefab);
    files->Add("Tests/EffectConnect.prefab.json", kEffectConnectPrefab);
    std::vector<engine::BuildEntry> list;
    for (const auto& name : kWindowNames) {
      files->Add("Scenes/" + name + ".scene.json", kWindowScene);
      list.push_back({name, "Scenes/" + name + ".scene.json"});
    }
    for (const auto& name : kStageNames) {
      files->Add(StagePath(name), kWindowScene);
      list.push_back({name, StagePath(name)});
    }
    auto& world = stage.world;
    world.Service<engine::ContentLocator>().SetSource(files);
    for (const std::string effect : {"EffectClear", "EffectHeart"}) {
      const std::string path = "Tests/" + effect + ".prefab.json";
      files->Add(path, R"({"root": {"name": ")" + effect + "\"}}");
      ASSERT_TRUE(world.Service<engine::AssetRegistry>()
                      .AddEntry({effect, "prefab", path, {"Effect"}, {}})
                      .Ok());
    }
    auto& scenes = world.Service<engine::SceneManager>();
    ASSERT_TRUE(scenes.SetBuildList(list).Ok());
    scenes.AddSceneLoaded(
        [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.Name()); });

    // The stage scene takes over what the stage set up so far.
    engine::Scene& scene = world.CreateScene(options.name, StagePath(options.name));
    // CreateScene makes this scene directly instead of loading it, so its place in the list is set
    // by hand. SetBuildList has to come first, or there is nothing to look the name up in.
    scene.SetBuildIndex(scenes.BuildIndexOf(options.name));
    for (engine::GameObject* root : world.ActiveScene().RootObjects()) {
      world.MoveToScene(*root, scene);
    }
    world.SetActiveScene(scene);
    stage.Build();
    auto& assets = world.Service<engine::AssetRegistry>();
    for (const char* voice :
         {"OutGameClear01", "OutGameClear02", "OutGameClear03", "OutGameClear05"}) {
      ASSERT_TRUE(
          assets.AddEntry({voice, "audio", std::string("sound/") + voice + ".wav", {"Voice"}, {}})
              .Ok());
    }
    if (auto* player = world.FindObjectOfType<SoundPlayer>()) {
      for (const char* id : {"SoundBgmForest01", "SoundBgmForest02"}) {
        player->Bgms.push_back(
            std::make_shared<engine::AudioClip>(id, 8000, 1, std::vector<std::int16_t>(800, 100)));
      }
      for (const char* id : {"SoundCracker", "SoundClappingHands", "SoundStamp"}) {
        player->Ses.push_back(
            std::make_shared<engine::AudioClip>(id, 8000, 1, std::vector<std::int16_t>(800, 100)));
      }
    }

    std::string objects = R"({"name": "BgGrassField", "transform": {"position": [4, -0.1, 3]}})";
    std::string fields = "{}";
    // The model starts inactive and is bound by name through `gohoubiModel`. With the option off
    // the fields stay {} and the mode has no model, and the celebration shows a grade window
    // instead.
    if (options.gohoubi) {
      objects += R"(, {"name": "Gohoubi", "active": false, "transform": {"position": [5, 0, 3]}})";
      fields = R"({"gohoubiModel": {"ref": "Gohoubi"}})";
    }
    stage.Instantiate(
        R"({"objects": [)" + objects +
        R"(, {"name": "GameMode", "components": [{"type": "GameModePuzzle", "fields": )" + fields +
        "}]}]}");
    auto& playerObject = world.CreateGameObject("Player");
    playerObject.SetTag("Player");
    player = &playerObject.AddComponent<PlayerController>();
    mode = world.FindObjectOfType<GameModePuzzle>();
    ASSERT_NE(mode, nullptr);
    mode->SetTrainColorTypeList({"Red", "Blue", "Green"});
    mode->OnClear().Subscribe([this] { ++clears; });

    // Row r lies on the rail at 2r, so only two rows have a line under them. Cars are collected in
    // reading order: {"R.R", "B.B"} gives cars 0 and 1 red on the first line, 2 and 3 blue on the
    // second, and tests pick cars by these indexes.
    for (size_t row = 0; row < options.rows.size(); ++row) {
      const std::string& cells = options.rows[row];
      for (size_t x = 0; x < cells.size(); ++x) {
        const char c = cells[x];
        if (c == '.') continue;
        CarOptions car;
        car.name = std::string(c == 'R'   ? "Red"
                               : c == 'B' ? "Blue"
                                          : "Green") +
                   "_" + std::to_string(cars.size());
        car.manipulator = options.manipulators;
        cars.push_back(&stage.AddCar(Rail(static_cast<int>(x), static_cast<int>(row) * 2), car));
      }
    }
  }

  // True from the first load on, even after the scene was closed again. Tests that ask whether a
  // window is still open use SceneManager::GetSceneByName.
  bool Loaded(const std::string& name) const {
    return std::find(loaded.begin(), loaded.end(), name) != loaded.end();
  }
  bool Emitted(const std::string& type) const {
    return std::find(events.begin(), events.end(), type) != events.end();
  }

  // Sounds and voices started with this clip, as (volume) in order.
  std::vector<float> Played(const std::string& clip) {
    std::vector<float> volumes;
    const auto* audio = stage.world.Service<engine::AudioSystem>().Headless();
    if (!audio) return volumes;
    for (const auto& e : audio->Events()) {
      if ((e.kind == engine::AudioEventKind::OneShot || e.kind == engine::AudioEventKind::Play) &&
          e.clip == clip) {
        volumes.push_back(e.volume);
      }
    }
    return volumes;
  }

  // Steps until the condition holds (at most `limit` frames); false when it never did.
  bool StepUntil(const std::function<bool()>& done, int limit = 600) {
    // The condition is asked before each step and once more at the end. If it already holds,
    // nothing is stepped, and one that comes true in the last allowed frame still counts.
    for (int i = 0; i < limit && !done(); ++i) stage.world.Step();
    return done();
  }
  bool SetUpDone() {
    return StepUntil([this] { return Loaded("StageUI_Start") || Loaded("StageUI_Easy"); }, 10);
  }

  // Couples two single cars and parts them again, `times` times.
  void CoupleAndPart(Train& a, Train& b, int times) {
    // No frame runs in between, so the mode's clear check gets no chance to see the pair coupled.
    // Each round raises ConnectCount by 2: the coupling counts, the parting does not.
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(a.ConnectTrain(&b));
      ASSERT_TRUE(a.Disconnect(&b, false));
    }
  }

  // To prove that a key was written, pass a fallback other than the expected value; the replay
  // test expects the fallback itself to show the opposite. The instance is looked up at each call,
  // so a store swapped by a test is followed.
  int Pref(const std::string& key, int fallback) {
    return engine::Preferences::Instance().GetInt(key, fallback);
  }
  std::string AnalyticsLog() {
    std::ifstream in(temp_.Path() / Analytics::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::TempDirectory temp_{"puzzle"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
  TrainStage stage;
  GameModePuzzle* mode = nullptr;
  PlayerController* player = nullptr;
  std::vector<Train*> cars;
  std::vector<std::string> loaded;
  std::vector<std::string> events;
  int clears = 0;
};

struct LayoutCase {
  const char* name;
  std::vector<std::string> rows;
  bool clear;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PuzzleLayoutTest : public GameModePuzzleTest,
                         public testing::WithParamInterface<LayoutCase> {};

// The wait ends early on a clear; a layout that must not clear runs all 30 frames and has to stay
// at 0. The event, the mode's state and the rail's permission to leave must agree.
TEST_P(PuzzleLayoutTest, IsClearExactlyWhenEveryColourFormsOneRun) {
  Open({.rows = GetParam().rows});
  StepUntil([this] { return clears > 0; }, 30);
  EXPECT_EQ(clears, GetParam().clear ? 1 : 0);
  EXPECT_EQ(mode->IsClear(), GetParam().clear);
  EXPECT_EQ(stage.rail->IsMovableOutside(), GetParam().clear);
}

// A colour is done when all its cars form one unbroken run. RRRBB passes although both colours
// hang in one chain; RBR fails although all its cars are coupled, because blue parts the reds. In
// RR.R..BBB blue is done but red is still a run of two and a single car, and one unfinished colour
// keeps the whole stage open.
INSTANTIATE_TEST_SUITE_P(Layouts, PuzzleLayoutTest,
                         testing::Values(LayoutCase{"SingleCarsNeedNoPartner", {"R.B.G"}, true},
                                         LayoutCase{"TwoColoursOneRunEach", {"RRR.BBB"}, true},
                                         LayoutCase{"BothRunsInOneChain", {"RRRBB"}, true},
                                         LayoutCase{"ARunOfTwoAndASingleCar", {"RR.R..BBB"}, false},
                                         LayoutCase{"TwoRunsOfOneColour", {"RR.RR"}, false},
                                         LayoutCase{"TwoRunsOnDifferentRails", {"RR", "RR"}, false},
                                         LayoutCase{"SplitByAnotherColour", {"RBR"}, false},
                                         LayoutCase{"RunsSplitByAnotherColour", {"RRBRR"}, false},
                                         LayoutCase{
                                             "OneColourDoneTheOtherNot", {"RRRR.BB.B"}, false}),
                         ::test::ByName);

TEST_F(GameModePuzzleTest, SingleCarsAreClearOnTheFirstFrameTheCheckRuns) {
  Open({.rows = {"R..B..G"}});
  ASSERT_TRUE(SetUpDone());
  // Setup ends with the start window loaded and the clear still to come; the next single step
  // brings it. A check that ran during setup would already give 1 here.
  EXPECT_EQ(clears, 0);
  stage.Step();
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(Emitted("clear"));
  EXPECT_EQ(Played("SoundBgmForest01"), std::vector<float>{0.25f});
  EXPECT_EQ(stage.world.GetTime().targetFrameRate, 30);
}

TEST_F(GameModePuzzleTest, TheWindowsOpenOnlyOnceTheTextTableIsReady) {
  Open({.rows = {"R..B"}});
  ASSERT_TRUE(stage.world.Service<engine::AssetRegistry>()
                  .AddEntry({"TextData", "text", "text/TextData.json", {}, {}})
                  .Ok());
  TextData::Create();
  const TextData* table = TextData::Get();
  ASSERT_NE(table, nullptr);
  bool readyFirst = true;
  // The lambda is asked after every frame, so it sees the window in the frame it appears. If the
  // table is not ready by then, readyFirst turns false and stays so, even when the table catches
  // up later.
  ASSERT_TRUE(StepUntil([&] {
    if (Loaded("StageUI") && !table->IsSetuped()) readyFirst = false;
    return Loaded("StageUI");
  }));
  EXPECT_TRUE(readyFirst);
  EXPECT_TRUE(table->IsSetuped());
}

TEST_F(GameModePuzzleTest, TheLastCouplingClearsTheStageAndEachCouplingCountsTwice) {
  Open({.rows = {"RR.R"}});
  ASSERT_TRUE(SetUpDone());
  // The cars on cells 0 and 1 start coupled and the third on cell 3 is apart, so red is in two
  // groups and three more frames must not clear the stage.
  stage.Step(3);
  EXPECT_EQ(clears, 0);
  cars[1]->Movement().MovementDirection = {1.0f, 0.0f, 0.0f};
  ASSERT_TRUE(cars[1]->ConnectTrain(cars[2]));
  // One coupling gives 2. The pair that was coupled from the start adds nothing.
  EXPECT_EQ(mode->ConnectCount(), 2);
  stage.Step();
  EXPECT_EQ(clears, 1);
  for (Train* car : cars) EXPECT_TRUE(car->IsState<TrainClearState>());
}

TEST(GameModePuzzleGradeTest, GradeWindowsChangeAt20And50Couplings) {
  struct Case {
    int count;
    int grade;
  };
  for (const Case& c :
       {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{49, 1}, Case{50, 2}, Case{300, 2}}) {
    // Each limit is tried on both sides: 19 and 20, 49 and 50, while 300 shows that a large count
    // stays in the top grade. Since ConnectCount rises by 2 per coupling, ten couplings already
    // reach 20.
    EXPECT_EQ(GameModePuzzle::GradeOf(c.count), c.grade) << c.count;
  }
  EXPECT_STREQ(GameModePuzzle::kClearWindows[0], "StageUI_Clear1");
  EXPECT_STREQ(GameModePuzzle::kClearWindows[2], "StageUI_Clear3");
}

struct GradeCase {
  int extraCouplings;  // before the two couplings that clear the stage
  std::string window;
  std::string voice;
};

void PrintTo(const GradeCase& c, std::ostream* os) {
  *os << c.extraCouplings << " extra couplings";
}

class PuzzleGradeTest : public GameModePuzzleTest, public testing::WithParamInterface<GradeCase> {};

TEST_P(PuzzleGradeTest, TheCelebrationShowsTheWindowOfItsGradeThenGoesOn) {
  Open({.rows = {"R.R", "B.B"}});
  ASSERT_TRUE(SetUpDone());
  CoupleAndPart(*cars[2], *cars[3], GetParam().extraCouplings);
  ASSERT_TRUE(cars[0]->ConnectTrain(cars[1]));
  ASSERT_TRUE(cars[2]->ConnectTrain(cars[3]));
  // Two per coupling: the extra ones plus the two that finish red and blue. 7 extra give 18, still
  // below 20; 8 give exactly 20 and the second window; 22 give 48, and 23 give 50, the first count
  // for the third.
  const int expected = 2 * GetParam().extraCouplings + 4;
  EXPECT_EQ(mode->ConnectCount(), expected);

  ASSERT_TRUE(StepUntil([this] { return Loaded("000206_Puzzle"); }));
  EXPECT_EQ(clears, 1);
  for (const char* window : GameModePuzzle::kClearWindows) {
    EXPECT_EQ(Loaded(window), window == GetParam().window) << window;
  }
  EXPECT_FALSE(Loaded("StageUI_Gohoubi"));
  EXPECT_EQ(Played("SoundCracker"), std::vector<float>{0.3f});
  EXPECT_EQ(Played("SoundClappingHands"), std::vector<float>{1.0f});
  EXPECT_EQ(Played("SoundStamp"), std::vector<float>{1.0f});
  EXPECT_EQ(Played(GetParam().voice), std::vector<float>{0.8f});
  // Progress is stored as the number 205, while the clear key carries all six digits of the stage
  // name and the heart key only the first four, 0002. The single heart is the one for finishing.
  EXPECT_EQ(Pref("LastStage", -1), 205);
  EXPECT_EQ(Pref("NextStage", 0), 206);
  EXPECT_EQ(Pref("ClearNormal000205", 0), 1);
  EXPECT_EQ(Pref("TenderHeart0002", 0), 1);
  // Analytics are sent only by stages that end with a reward.
  EXPECT_EQ(AnalyticsLog(), "");
  EXPECT_TRUE(std::filesystem::exists(InputUtility::ReplayFilePath(205)));
}

// The couplings notified in the end: 2 per extra coupling, plus 4.
INSTANTIATE_TEST_SUITE_P(Grades, PuzzleGradeTest,
                         testing::Values(GradeCase{0, "StageUI_Clear1", "OutGameClear05"},
                                         GradeCase{7, "StageUI_Clear1", "OutGameClear05"},
                                         GradeCase{8, "StageUI_Clear2", "OutGameClear03"},
                                         GradeCase{22, "StageUI_Clear2", "OutGameClear03"},
                                         GradeCase{23, "StageUI_Clear3", "OutGameClear02"}),
                         ::test::ByPrinted);

TEST_F(GameModePuzzleTest, TheLastStageBeforeStoryEightLeadsToTheEnding) {
  Open({.name = "000701_Puzzle", .rows = {"RR"}});
  // The stage after 701 is story 800, yet the scene that opens is the ending. NextStage still
  // becomes 800, the value that makes the title screen show its new story notice.
  ASSERT_TRUE(StepUntil([this] { return Loaded("Ending"); }));
  EXPECT_EQ(Pref("LastStage", -1), 701);
  EXPECT_EQ(Pref("NextStage", 0), 800);
  EXPECT_FALSE(Loaded("MainMenu"));
}

TEST_F(GameModePuzzleTest, AReplayKeepsItsWindowAndLeavesProgressAlone) {
  GameModeBase::ReplayMode = true;
  engine::ScopedLogCapture log;  // there is no recording to replay: the stage runs live
  Open({.name = "000701_Puzzle", .rows = {"RR"}});
  player->TouchObject(cars[0]->GetGameObject());
  ASSERT_TRUE(StepUntil([this] { return clears > 0; }, 30));
  stage.Step(10);
  auto& scenes = stage.world.Service<engine::SceneManager>();
  // Ten frames after a normal clear this window is gone, see TheStageWindowClosesAtTheClear; a
  // replay keeps it.
  EXPECT_NE(scenes.GetSceneByName("StageUI"), nullptr);

  ASSERT_TRUE(StepUntil([this] { return Loaded("MainMenu"); }));
  EXPECT_FALSE(Loaded("Ending"));
  EXPECT_EQ(Pref("LastStage", -1), -1);
  EXPECT_EQ(Pref("NextStage", 0), 0);
  EXPECT_EQ(Pref("ClearNormal000701", 0), 0);
  EXPECT_EQ(Pref("TenderHeart0007", 0), 0);
  EXPECT_TRUE(GameModeBase::newClearStages.empty());
}

TEST_F(GameModePuzzleTest, HeartsAreSavedAtTheClearAndAgainAfterTheCelebration) {
  Open({.rows = {"R.R"}});
  ASSERT_TRUE(SetUpDone());
  player->TouchObject(cars[0]->GetGameObject());
  ASSERT_TRUE(cars[0]->ConnectTrain(cars[1]));
  ASSERT_TRUE(StepUntil([this] { return clears > 0; }, 30));
  // One for the finished stage, one touched during play.
  EXPECT_EQ(Pref("TenderHeart0002", 0), 2);
  // Touched after the first save, so it can reach the store only through a second one: 1 for
  // finishing and 1 from play make 2, and this one makes 3.
  player->TouchObject(cars[1]->GetGameObject());
  ASSERT_TRUE(StepUntil([this] { return Loaded("000206_Puzzle"); }));
  EXPECT_EQ(Pref("TenderHeart0002", 0), 3);
}

TEST_F(GameModePuzzleTest, TheClearWritesThePreferencesFileOnce) {
  // The store's file writes go through a double that counts them.
  const auto path = temp_.Path() / engine::Preferences::kFileName;
  auto writes = std::make_shared<int>(0);  // the store may outlive the test's body
  // Replaces the store made by the constructor, before Open so that the stage's writes are counted
  // from its start. The store from before the test is still in previousPrefs_, so the destructor
  // restores the right one.
  engine::Preferences::SetInstance(std::make_unique<engine::Preferences>(
      path, [writes](const std::filesystem::path& to, std::span<const std::uint8_t> bytes) {
        ++*writes;
        return engine::WriteFileAtomically(to, bytes);
      }));
  Open({.rows = {"R.R"}});
  ASSERT_TRUE(SetUpDone());
  player->TouchObject(cars[0]->GetGameObject());  // a heart to store with the progress
  ASSERT_TRUE(cars[0]->ConnectTrain(cars[1]));
  ASSERT_TRUE(StepUntil([this] { return clears > 0; }, 30));
  EXPECT_EQ(*writes, 1);
  // Hearts and progress are in that one write.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto stored = engine::Preferences::Parse(text.str());
  ASSERT_TRUE(stored) << stored.ErrorMessage();
  EXPECT_EQ(*stored, (std::map<std::string, int, std::less<>>{{"ClearNormal000205", 1},
                                                              {"LastStage", 205},
                                                              {"NextStage", 206},
                                                              {"TenderHeart0002", 2}}));
}

TEST_F(GameModePuzzleTest, TheStageWindowClosesAtTheClear) {
  Open({.rows = {"RR"}});
  ASSERT_TRUE(StepUntil([this] { return clears > 0; }, 30));
  stage.Step(10);
  EXPECT_EQ(stage.world.Service<engine::SceneManager>().GetSceneByName("StageUI"), nullptr);
  EXPECT_TRUE(Emitted("clear"));
}

TEST_F(GameModePuzzleTest, EasyModeMovesEveryCarAndEndsWithTheStage) {
  GameModeBase::EasyMode = true;
  // The cars are made without manipulators, so IsManipulator below can be true only because easy
  // mode changed them.
  Open({.rows = {"R.R"}, .manipulators = false});
  ASSERT_TRUE(SetUpDone());
  EXPECT_TRUE(Loaded("StageUI_Easy"));
  EXPECT_FALSE(Loaded("StageUI_Start"));
  for (Train* car : cars) EXPECT_TRUE(car->IsManipulator());

  ASSERT_TRUE(cars[0]->ConnectTrain(cars[1]));
  ASSERT_TRUE(StepUntil([this] { return Loaded("000206_Puzzle"); }));
  // The static flag must not carry over to the next stage. An easy clear moves LastStage on but
  // leaves ClearNormal000205 unset.
  EXPECT_FALSE(GameModeBase::EasyMode);
  EXPECT_EQ(Pref("ClearNormal000205", 0), 0);
  EXPECT_EQ(Pref("LastStage", -1), 205);
}

TEST_F(GameModePuzzleTest, LeavingDuringTheCheerEndsTheCelebration) {
  GameModeBase::EasyMode = true;
  Open({.rows = {"RR"}});
  ASSERT_TRUE(StepUntil([this] { return clears > 0; }, 30));
  // A button that leaves the stage: its load is held while the screen fades.
  auto leave = stage.world.Service<engine::SceneManager>().LoadSceneAsync("MainMenu");
  leave->SetAllowSceneActivation(false);
  // 150 frames are five seconds at the stage's 30 a second. The held load stays pending all that
  // time, and no part of the celebration's windows may appear.
  stage.Step(5 * 30);
  for (const char* window : GameModePuzzle::kClearWindows) EXPECT_FALSE(Loaded(window));
  EXPECT_FALSE(Loaded("000206_Puzzle"));
  EXPECT_FALSE(GameModeBase::EasyMode);
}

struct RewardCase {
  int width;
  int height;
  float z;  // of the model once shown (placed at 3)
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PuzzleRewardTest : public GameModePuzzleTest,
                         public testing::WithParamInterface<RewardCase> {};

TEST_P(PuzzleRewardTest, ARewardStageShowsTheModelInsteadOfAGradeWindow) {
  stage.world.Service<engine::Screen>().SetSize(GetParam().width, GetParam().height);
  Open({.rows = {"R.R"}, .gohoubi = true});
  ASSERT_TRUE(SetUpDone());
  // 30 extra couplings and the last one count 62, enough for the top grade. That no grade window
  // loads is then due to the reward model and not to a low count.
  CoupleAndPart(*cars[0], *cars[1], 30);
  ASSERT_TRUE(cars[0]->ConnectTrain(cars[1]));
  engine::GameObject* model = stage.world.Find("Gohoubi");
  EXPECT_EQ(model, nullptr);  // inactive until the reward

  auto& input = *InputUtility::Get();
  // True while the mode's own object is among those that hold touches exclusively. The mode takes
  // this hold for the reward and gives it up again, so the test uses it to mark the start and the
  // end of that phase.
  auto holdsTouches = [&] {
    for (const auto& holder : input.ExclusiveObjects()) {
      if (holder.Get() == &mode->GetGameObject()) return true;
    }
    return false;
  };
  ASSERT_TRUE(StepUntil(holdsTouches));
  EXPECT_TRUE(Loaded("StageUI_Gohoubi"));
  model = stage.world.Find("Gohoubi");
  ASSERT_NE(model, nullptr);
  EXPECT_NEAR(model->GetTransform().LocalPosition().z, GetParam().z, 1e-4f);

  ASSERT_TRUE(StepUntil([&] { return !holdsTouches(); }));
  ASSERT_TRUE(StepUntil([this] { return Loaded("000206_Puzzle"); }));
  for (const char* window : GameModePuzzle::kClearWindows) EXPECT_FALSE(Loaded(window));
  EXPECT_EQ(AnalyticsLog(), R"({"event":"ClearPuzzle205","fields":{"stage":205}})"
                            "\n");
  EXPECT_TRUE(Emitted("analytics"));
  EXPECT_EQ(Played("OutGameClear01"), std::vector<float>{0.8f});
  EXPECT_EQ(Pref("LastStage", -1), 205);
}

// z is scaled by height over width relative to 16:9, where 720 / 1280 = 0.5625. For 1024x768 the
// ratio is 0.75, so z becomes 3 * 0.75 / 0.5625 = 4. 2560x1080 has about 0.42, less than 0.5625,
// and z stays 3.
INSTANTIATE_TEST_SUITE_P(Screens, PuzzleRewardTest,
                         testing::Values(RewardCase{1280, 720, 3.0f},                    // 16:9
                                         RewardCase{1024, 768, 3.0f * 0.75f / 0.5625f},  // 4:3
                                         RewardCase{2560, 1080, 3.0f}),                  // wider
                         ::test::ByPrinted);

TEST_F(GameModePuzzleTest, TheBackgroundIsWidenedToThreeStrips) {
  Open({.rows = {"R"}});
  stage.Step();
  std::vector<float> xs;
  stage.world.ForEachObject(false, [&](engine::GameObject& object) {
    if (object.Name() == "BgGrassField") xs.push_back(object.GetTransform().Position().x);
    return true;
  });
  // The positions are sorted so that the check does not depend on the order of the walk: the strip
  // placed at x 4 ends up in the middle, with one strip width to either side.
  std::sort(xs.begin(), xs.end());
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[0], 4.0f - GameModePuzzle::kBgStripWidth, 1e-4f);
  EXPECT_NEAR(xs[1], 4.0f, 1e-4f);
  EXPECT_NEAR(xs[2], 4.0f + GameModePuzzle::kBgStripWidth, 1e-4f);
}

TEST(AnalyticsTest, EventsAreAppendedAsJsonLinesAndANamelessOneIsRefused) {
  test::TempDirectory temp{"analytics"};
  std::optional<engine::ScopedStorage> storage(
      std::in_place, std::make_shared<engine::DesktopStorage>(temp.Path()));
  ASSERT_TRUE(Analytics::CustomEvent("ClearPrologue").Ok());
  ASSERT_TRUE(Analytics::CustomEvent("Say \"hi\"", {{"n", 3}, {"ok", true}}).Ok());
  EXPECT_FALSE(Analytics::CustomEvent("").Ok());
  std::ifstream in(temp.Path() / Analytics::kFileName);
  std::stringstream text;
  text << in.rdbuf();
  // Two lines for three calls: the nameless event wrote nothing. The quotes in the second name
  // come out escaped, and numbers and booleans keep their JSON type.
  EXPECT_EQ(text.str(),
            "{\"event\":\"ClearPrologue\",\"fields\":{}}\n"
            "{\"event\":\"Say \\\"hi\\\"\",\"fields\":{\"n\":3,\"ok\":true}}\n");
  // Something that is not a file where the log goes.
  test::TempDirectory blocked{"analytics-blocked"};
  std::filesystem::create_directory(blocked.Path() / Analytics::kFileName);
  storage.emplace(std::make_shared<engine::DesktopStorage>(blocked.Path()));
  // A directory cannot be opened for appending, so this event cannot be written, and the error has
  // to name it.
  auto failed = Analytics::CustomEvent("ClearPrologue");
  ASSERT_FALSE(failed.Ok());
  EXPECT_NE(failed.ErrorMessage().find("ClearPrologue"), std::string::npos);
}

}  // namespace
}  // namespace game
