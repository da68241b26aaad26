/*
 * Checks the buttons that move between scenes, against content built from JSON strings in memory.
 * SetUp puts the same scenes into a content source and a build list, and OpenStage then loads a
 * stage with the StageUI scene over it. A test sets the static mode flags of GameModeBase, opens a
 * stage, clicks a button by object name and steps the world, since loads finish during steps and
 * not in the click. The listener added in SetUp writes finished loads to loads_, which OpenStage
 * empties, so a test sees only what its click caused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/ui/StageMenuWindow.h"
#include "support/TempDirectory.h"

namespace game {
namespace {

// A concrete mode for the stage scenes. Their JSON names it by the string "StageMode", which must
// match the name it is registered under in SetUp.
class StageMode : public GameModeBase {
 public:
  std::string TypeName() const override { return "StageMode"; }
  static void Describe(engine::ComponentType<StageMode>& type) { DescribeBase(type); }
};

// Story 1's stages 100 (a story), 101 and 102 (puzzles, 102 the story's last), the book
// after them, and a stage menu window with every navigation button.
class NavigationButtonsTest : public testing::Test {
 protected:
  // The order matters: content, component types and build list must be in place before a test
  // loads a scene, and the static flags are cleared first because they outlive a single test.
  void SetUp() override {
    GameModeBase::ResetStaticState();
    // SetInstance hands back the earlier instance, which is kept so that TearDown can put it back.
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    auto files = std::make_shared<engine::MemoryContentSource>();
    // The three stages share this text, so a button can tell them apart only by scene name.
    const std::string stage =
        R"({"objects": [{"name": "GameMode", "components": [{"type": "StageMode"}]}]})";
    std::vector<engine::BuildEntry> list;
    // Adds a scene to the content and to the build list together, so that a listed name has a file
    // behind its path.
    auto add = [&](const std::string& name, const std::string& path, const std::string& text) {
      files->Add(path, text);
      list.push_back({name, path});
    };
    // For example, "000101_Puzzle" is listed with the path
    // "Scenes/Stage/000101_Puzzle.scene.json".
    for (const char* name : {"000100_Story", "000101_Puzzle", "000102_Puzzle"}) {
      add(name, std::string("Scenes/Stage/") + name + ".scene.json", stage);
    }
    add("MainMenu", "Scenes/MainMenu.scene.json", R"({"objects": [{"name": "Book"}]})");
    add("Other", "Scenes/Other.scene.json", R"({"objects": [{"name": "Other"}]})");
    // Builds the JSON of one button with a text label. The extra text is spliced in after the
    // Button component, inside the array, so it must be empty or begin with a comma.
    auto button = [](const std::string& name, const std::string& extra) {
      return R"({"name": ")" + name + R"(", "components": [{"type": "Image"}, {"type": "Button"})" +
             extra + R"(], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
    };
    // EasyButton and ReplayNextButton each sit under a parent that carries the component of that
    // name. Tests check whether the parent is shown but click the child. MenuWindow starts
    // inactive.
    add("StageUI", "Scenes/StageUI.scene.json",
        R"({"objects": [{"name": "StageUI", "components": [{"type": "Canvas"}], "children": [)" +
            button("Retry", R"(, {"type": "LoadSceneButton", "fields": {"sceneName": ""}})") + "," +
            button("Leave",
                   R"(, {"type": "LoadSceneButton", "fields": {"sceneName": "MainMenu"}})") +
            R"(,
          {"name": "Easy", "components": [{"type": "EasyButton", "fields": {"menuWindow": {"ref": "StageUI/Easy"}}}],
           "children": [)" +
            button("EasyButton", "") + R"(]},
          {"name": "ReplayNext", "components": [{"type": "ReplayNextButton", "fields": {"menuWindow": {"ref": "StageUI/ReplayNext"}}}],
           "children": [)" +
            button("ReplayNextButton", "") + R"(]},
          {"name": "ReplayInfo", "components": [{"type": "ReplayInfo"}]},
          {"name": "MenuWindow", "active": false, "components": [{"type": "StageMenuWindow"}]},)" +
            button("Close", R"(, {"type": "UnloadSceneButton"})") + "]}]}");
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& registry = world.Service<engine::ComponentRegistry>();
    RegisterGameComponents(registry);
    registry.Register<StageMode>("StageMode");
    ASSERT_TRUE(Scenes().SetBuildList(list).Ok());
    ResourceLoader::Create();
    InputUtility::Create();
    // Both load modes are recorded, in the order the loads finish.
    Scenes().AddSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode) { loads_.push_back(scene.Name()); });
  }
  // The world is still alive here, being a member. The static state is cleared again so that flags
  // set by a test do not reach the next one.
  void TearDown() override {
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  engine::SceneManager& Scenes() { return world.Service<engine::SceneManager>(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // The stage with its menu window over it.
  void OpenStage(const std::string& name) {
    // The Single load is requested first because it replaces the open scenes; the additive one
    // then joins the stage.
    Scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    Scenes().LoadSceneAsync("StageUI", engine::LoadSceneMode::Additive);
    Steps(3);
    // Drops the two loads made here, so that a reload of the stage shows up as exactly one entry.
    loads_.clear();
  }
  engine::GameObject* Find(const std::string& name) { return world.Find(name); }
  // Calls the button's click handler directly, without pointer position or hit testing. The object
  // must be findable, so a hidden button fails the assertion, which leaves this helper but not the
  // calling test.
  void Click(const std::string& name) {
    engine::GameObject* object = Find(name);
    ASSERT_NE(object, nullptr) << name;
    object->GetComponent<engine::Button>()->PointerClick(engine::PointerEventData{});
  }
  StageMode* Mode() { return world.FindObjectOfType<StageMode>(); }

  engine::ScopedLogCapture quiet_;  // replays without recordings run live, and say so
  test::TempDirectory temp_{"navigation"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  // Declared after the log capture, the directory and the storage, so it is destroyed before them.
  engine::World world;
  std::vector<std::string> loads_;
};

// One case: the scene and flags to start with, and the label expected on the button.
struct EasyLook {
  const char* name;
  const char* scene;
  bool replay;
  bool easy;
  const char* label;  // null: hidden
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const EasyLook& c, std::ostream* os) { *os << c.name; }

class EasyButtonLookTest : public NavigationButtonsTest,
                           public testing::WithParamInterface<EasyLook> {};

TEST_P(EasyButtonLookTest, ShowsOnlyInPuzzlesPlayedLiveAndNamesTheOtherMode) {
  const EasyLook& c = GetParam();
  // Both flags are set before the stage opens, because the button's look is settled while the
  // scene starts.
  GameModeBase::ReplayMode = c.replay;
  GameModeBase::EasyMode = c.easy;
  OpenStage(c.scene);
  engine::GameObject* easy = Find("Easy");
  if (!c.label) {
    EXPECT_EQ(easy, nullptr) << "shown";
    return;
  }
  ASSERT_NE(easy, nullptr);
  // The label names the mode a click would switch to: with EasyMode false it offers easy mode,
  // with true the normal one.
  EXPECT_EQ(easy->GetComponentInChildren<engine::Text>()->GetText(), c.label);
}

// The last argument makes the case name the test's suffix, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Stages, EasyButtonLookTest,
    testing::Values(EasyLook{"StoryStage", "000100_Story", false, false, nullptr},
                    EasyLook{"Replay", "000101_Puzzle", true, false, nullptr},
                    EasyLook{"PuzzleInNormalMode", "000101_Puzzle", false, false, "かんたんモード"},
                    EasyLook{"PuzzleInEasyMode", "000101_Puzzle", false, true, "ふつうモード"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationButtonsTest, TheEasyButtonRestartsThePuzzleInTheOtherMode) {
  OpenStage("000101_Puzzle");
  Click("EasyButton");
  // Checked before any step: the flag turns in the click itself, while the reload needs frames.
  EXPECT_TRUE(GameModeBase::EasyMode);
  Steps(2);
  // A single entry also shows that StageUI was not loaded again.
  EXPECT_EQ(loads_, (std::vector<std::string>{"000101_Puzzle"}));
  ASSERT_NE(Mode(), nullptr);
  EXPECT_TRUE(Mode()->StartedInEasyMode());  // its recording begins in easy mode
  EXPECT_TRUE(InputUtility::Get()->IsRecording());
}

TEST_F(NavigationButtonsTest, RetryStartsTheStageAgainInItsMode) {
  GameModeBase::EasyMode = true;
  OpenStage("000101_Puzzle");
  Click("Retry");
  Steps(2);
  EXPECT_EQ(loads_, (std::vector<std::string>{"000101_Puzzle"}));
  EXPECT_TRUE(GameModeBase::EasyMode);
  // Mode() finds the object made by the reload, so this tells that the flag was still set when the
  // stage restarted.
  EXPECT_TRUE(Mode()->StartedInEasyMode());
}

TEST_F(NavigationButtonsTest, ANamedSceneIsReachedBehindAFadeOutOfEasyMode) {
  GameModeBase::EasyMode = true;
  OpenStage("000101_Puzzle");
  Click("Leave");
  // Easy mode ends at the click, well before the new scene arrives.
  EXPECT_FALSE(GameModeBase::EasyMode);
  Steps(40);
  EXPECT_EQ(loads_, (std::vector<std::string>{"MainMenu"}));
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
}

// Stage 102 is the last one in the build list, so the button leads to MainMenu instead of another
// stage.
TEST_F(NavigationButtonsTest, ReplayNextOnAStorysLastStageGoesBackToTheBook) {
  GameModeBase::ReplayMode = true;
  OpenStage("000102_Puzzle");
  ASSERT_NE(Find("ReplayNext"), nullptr);
  Click("ReplayNextButton");
  Steps(40);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
}

// With 101 open, the next number is 102, which the build list holds.
TEST_F(NavigationButtonsTest, ReplayNextGoesOnToTheStorysNextStage) {
  GameModeBase::ReplayMode = true;
  OpenStage("000101_Puzzle");
  Click("ReplayNextButton");
  Steps(40);
  EXPECT_EQ(world.ActiveScene().Name(), "000102_Puzzle");
}

TEST_F(NavigationButtonsTest, OutsideReplaysTheReplayMarksAreHidden) {
  OpenStage("000101_Puzzle");
  EXPECT_EQ(Find("ReplayNext"), nullptr);
  EXPECT_EQ(Find("ReplayInfo"), nullptr);
  // The flag alone changes nothing on screen here; the stage is opened again so that the objects
  // start with it set.
  GameModeBase::ReplayMode = true;
  OpenStage("000101_Puzzle");
  EXPECT_NE(Find("ReplayNext"), nullptr);
  EXPECT_NE(Find("ReplayInfo"), nullptr);
}

TEST_F(NavigationButtonsTest, TheCloseButtonUnloadsItsWindowOnce) {
  OpenStage("000101_Puzzle");
  Click("Close");
  Steps(2);
  EXPECT_EQ(Scenes().GetSceneByName("StageUI"), nullptr);
  // The stage was loaded on its own terms, so it stays the active scene when the additive one
  // goes.
  EXPECT_EQ(world.ActiveScene().Name(), "000101_Puzzle");
}

// While the menu window is open nothing on the stage takes a touch.
TEST_F(NavigationButtonsTest, TheOpenMenuWindowHoldsTheStagesTouches) {
  OpenStage("000101_Puzzle");
  engine::GameObject* window = nullptr;
  // The window starts inactive, so the search must include inactive objects.
  for (auto* w : world.FindObjectsOfType<StageMenuWindow>(/*includeInactive=*/true)) {
    window = &w->GetGameObject();
  }
  ASSERT_NE(window, nullptr);
  // A reference to the live list, so the later checks see each change without fetching it again.
  auto& holders = InputUtility::Get()->ExclusiveObjects();
  window->GetComponent<StageMenuWindow>()->Open();
  EXPECT_TRUE(window->ActiveInHierarchy());
  // Asserted, not just expected, because back() on an empty list is undefined.
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders.back().Get(), window);
  window->GetComponent<StageMenuWindow>()->Close();
  EXPECT_FALSE(window->ActiveInHierarchy());
  EXPECT_TRUE(holders.empty());
  // Gone with the stage while open: the touches are free again.
  window->GetComponent<StageMenuWindow>()->Open();
  // The Single load takes StageUI and its window away, so window must not be used after the steps;
  // holders belongs to InputUtility, which stays.
  Scenes().LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
  Steps(2);
  EXPECT_TRUE(holders.empty());
}

class ClickWhileLoadingTest : public NavigationButtonsTest,
                              public testing::WithParamInterface<const char*> {};

// Another scene is on its way in: no button may start a second change.
TEST_P(ClickWhileLoadingTest, IsIgnored) {
  // Click needs a visible button. ReplayNext is shown only in replays and the easy button only
  // outside them, so the flag follows the parameter.
  GameModeBase::ReplayMode = std::string(GetParam()) == "ReplayNextButton";
  GameModeBase::EasyMode = true;
  OpenStage("000101_Puzzle");
  auto held = Scenes().LoadSceneAsync("Other", engine::LoadSceneMode::Additive);
  // Held before the first step, so the load stays pending for the whole test and never reaches
  // loads_.
  held->SetAllowSceneActivation(false);
  Click(GetParam());
  Steps(40);
  // The message is built only on failure, when loads_ has a first entry to show.
  EXPECT_TRUE(loads_.empty()) << loads_.front();
  // Leave and EasyButton would both clear this flag, so it shows that they stop before touching
  // it.
  EXPECT_TRUE(GameModeBase::EasyMode);
  EXPECT_EQ(world.ActiveScene().Name(), "000101_Puzzle");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClickWhileLoadingTest,
                         testing::Values("Retry", "Leave", "EasyButton", "ReplayNextButton"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace game
