#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/input/ReplayFormat.h"
#include "game/input/TouchInfo.h"
#include "tests/app/PuzzleStagePlay.h"

namespace app::puzzle_test {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using PuzzleStagePlayTest = PuzzleStagePlay;

// The first stage from its first frame to the next one by touches alone: the child drags
// the red engine into its car, the stage celebrates and hands over to the second stage.
TEST_F(PuzzleStagePlayTest, TheFirstStageIsPlayedToTheNextByTouchesAlone) {
  Boot("000001_Puzzle");
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_EQ(ActiveScene(), "000001_Puzzle");
  EXPECT_TRUE(IsLoaded("StageUI"));
  ASSERT_NE(Car("TrainRed_1"), nullptr);
  ASSERT_NE(Car("TrainRed_2"), nullptr);

  // The engine lags behind the finger, so the finger goes on past the car.
  ASSERT_TRUE(Drag({At("TrainRed_1"), At("TrainRed_2") + engine::Vector3(1.5f, 0.0f, 0.0f)},
                   [this] { return Coupled("TrainRed_1", "TrainRed_2"); }));
  game::GameModePuzzle* mode = Mode();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->ConnectCount(), 2);
  // The first tap closed the start window; the clear closes the stage window.
  ASSERT_TRUE(StepUntil([&] { return mode->IsClear(); }, 10));
  EXPECT_FALSE(IsLoaded("StageUI_Start"));
  ASSERT_TRUE(StepUntil([this] { return IsLoaded("StageUI_Clear1"); }, 150));
  EXPECT_FALSE(IsLoaded("StageUI"));
  EXPECT_FALSE(IsLoaded("StageUI_Clear2"));
  EXPECT_FALSE(IsLoaded("StageUI_Gohoubi"));

  ASSERT_TRUE(StepUntil([this] { return ActiveScene() == "000002_Puzzle"; }, 300));
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_FALSE(IsLoaded("StageUI_Clear1"));
  EXPECT_NE(Car("TrainBlue_1"), nullptr);

  // The recording of the stage just left holds exactly the touches the child made.
  const auto file = data_.Path() / "Replay000001.dat";
  ASSERT_TRUE(std::filesystem::exists(file));
  auto recording = game::DecodeRecording(ReadBytes(file));
  ASSERT_TRUE(recording) << recording.ErrorMessage();
  EXPECT_FALSE(recording->easy);
  ASSERT_EQ(recording->frames.size(), fed_.size());
  for (size_t i = 0; i < fed_.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(recording->frames[i].size(), 1u);
    const game::ReplayData& sample = recording->frames[i][0];
    EXPECT_EQ(sample.touchIndex, 0);
    EXPECT_EQ(sample.touchType, static_cast<int>(fed_[i].phase));
    EXPECT_FLOAT_EQ(sample.positionX, fed_[i].screen.x);
    EXPECT_FLOAT_EQ(sample.positionY, fed_[i].screen.y);
    if (i > 0) {
      EXPECT_EQ(sample.frame, recording->frames[i - 1][0].frame + 1);
    }
  }

  // Progress, exactly: the stage stamped, the next one due, one heart for the finished
  // stage and one for touching the engine.
  auto stored = engine::Preferences::Parse(ReadText(data_.Path() / "preferences.json"));
  ASSERT_TRUE(stored) << stored.ErrorMessage();
  const std::map<std::string, int, std::less<>> expected{
      {"ClearNormal000001", 1}, {"LastStage", 1}, {"NextStage", 2}, {"TenderHeart0000", 2}};
  EXPECT_EQ(*stored, expected);
  EXPECT_EQ(game::GameModeBase::newClearStages, std::vector<int>{1});
  EXPECT_EQ(game::GameModeBase::CurrentStageNo, 2);
}

// The upper left corner of the 1280 x 720 screen, clear of the rails.
const engine::Vector2 kMenuCorner{112.0f, 720.0f - 68.0f};
// The buttons of the menu window it opens, in the middle of the screen.
const engine::Vector2 kBackInMenu{640.0f, 360.0f + 210.0f};
const engine::Vector2 kCloseInMenu{640.0f, 360.0f - 195.0f};
// The window pops up in a third of a second.
constexpr int kMenuPopFrames = 12;

// The stage window's button leaves for the picture book behind a fade, and the book
// opens out of easy mode, with no progress written for the stage left half played.
TEST_F(PuzzleStagePlayTest, TheMenuButtonLeavesAnEasyStageForTheBookInNormalMode) {
  game::GameModeBase::EasyMode = true;
  Boot("000001_Puzzle");
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  Tap({640.0f, 540.0f});  // closes the easy-mode window
  ASSERT_TRUE(StepUntil([this] { return !IsLoaded("StageUI_Easy"); }, 5));
  engine::GameObject* button = world_.Find("MenuButton");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(world_.Service<engine::EventSystem>().SelectableAt(kMenuCorner),
            button->GetComponent<engine::Button>());
  Tap(kMenuCorner);
  ASSERT_TRUE(world_.Find("MenuWindow"));
  for (int i = 0; i < kMenuPopFrames; ++i) Step();
  Tap(kBackInMenu);
  EXPECT_FALSE(game::GameModeBase::EasyMode);
  EXPECT_TRUE(StepUntil([] { return game::UISystem::Get()->FadePanel()->ActiveSelf(); }, 10));
  ASSERT_TRUE(StepUntil([this] { return ActiveScene() == "MainMenu"; }, 2 * 30));
  EXPECT_FALSE(game::GameModeBase::EasyMode);
  EXPECT_EQ(engine::Preferences::Instance().GetInt("LastStage", -1), -1);
  EXPECT_FALSE(std::filesystem::exists(data_.Path() / "Replay000001.dat"));
}

// A build without the picture book: the stage must stay uncovered, with the button
// working and the stage playable.
TEST_F(PuzzleStagePlayTest, TheMenuButtonLeavesTheStageAsItWasWhenTheMenuIsMissing) {
  Boot("000001_Puzzle");
  WithoutTheBook();
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  engine::GameObject* button = world_.Find("MenuButton");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(world_.Service<engine::EventSystem>().SelectableAt(kMenuCorner),
            button->GetComponent<engine::Button>());

  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    if (!world_.Find("MenuWindow")) {
      Tap(kMenuCorner);
      for (int i = 0; i < kMenuPopFrames; ++i) Step();
    }
    Tap(kBackInMenu);
    // Nothing to fade for: the screen is never covered.
    EXPECT_FALSE(
        StepUntil([] { return game::UISystem::Get()->FadePanel()->ActiveSelf(); }, 2 * 30));
    EXPECT_EQ(ActiveScene(), "000001_Puzzle");
    EXPECT_TRUE(IsLoaded("StageUI"));
  }
  int complaints = 0;
  for (const std::string& line : log_.Lines()) {
    if (line.find("could not open 'MainMenu'") != std::string::npos) ++complaints;
  }
  EXPECT_EQ(complaints, 2);

  Tap(kCloseInMenu);
  ASSERT_EQ(world_.Find("MenuWindow"), nullptr);
  ASSERT_TRUE(Drag({At("TrainRed_1"), At("TrainRed_2") + engine::Vector3(1.5f, 0.0f, 0.0f)},
                   [this] { return Coupled("TrainRed_1", "TrainRed_2"); }));
  EXPECT_TRUE(StepUntil([this] { return Mode()->IsClear(); }, 10));
}

// An easy stage whose menu button could not leave is still an easy stage: clearing it
// saves the progress of easy mode, without the stamp of normal mode.
TEST_F(PuzzleStagePlayTest, AnEasyStageStaysEasyWhenTheMenuButtonCannotLeave) {
  game::GameModeBase::EasyMode = true;
  Boot("000001_Puzzle");
  WithoutTheBook();
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  Tap({640.0f, 540.0f});  // closes the easy-mode window
  ASSERT_TRUE(StepUntil([this] { return !IsLoaded("StageUI_Easy"); }, 5));
  Tap(kMenuCorner);
  for (int i = 0; i < kMenuPopFrames; ++i) Step();
  Tap(kBackInMenu);
  ASSERT_TRUE(StepUntil([this] { return log_.Contains("could not open 'MainMenu'"); }, 3 * 30));
  Tap(kCloseInMenu);
  ASSERT_TRUE(StepUntil([] { return !game::UISystem::Get()->FadePanel()->ActiveSelf(); }, 60));
  EXPECT_TRUE(game::GameModeBase::EasyMode);

  ASSERT_TRUE(Drag({At("TrainRed_1"), At("TrainRed_2") + engine::Vector3(1.5f, 0.0f, 0.0f)},
                   [this] { return Coupled("TrainRed_1", "TrainRed_2"); }));
  ASSERT_TRUE(StepUntil([this] { return Mode()->IsClear(); }, 10));
  auto stored = engine::Preferences::Parse(ReadText(data_.Path() / "preferences.json"));
  ASSERT_TRUE(stored) << stored.ErrorMessage();
  std::vector<std::string> keys;
  for (const auto& entry : *stored) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"LastStage", "NextStage", "TenderHeart0000"}));
  EXPECT_EQ(stored->at("LastStage"), 1);
  EXPECT_EQ(stored->at("NextStage"), 2);
  EXPECT_TRUE(game::GameModeBase::newClearStages.empty());

  // The next stage starts in normal mode, and the recording left behind is an easy one.
  ASSERT_TRUE(StepUntil([this] { return ActiveScene() == "000002_Puzzle"; }, 12 * 30));
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_TRUE(IsLoaded("StageUI_Start"));
  auto recording = game::DecodeRecording(ReadBytes(data_.Path() / "Replay000001.dat"));
  ASSERT_TRUE(recording) << recording.ErrorMessage();
  EXPECT_TRUE(recording->easy);
}

// In easy mode the stage explains itself in its own window, which the first tap closes,
// and every car can be moved.
TEST_F(PuzzleStagePlayTest, EasyModeOpensItsWindowAndEveryCarMoves) {
  game::GameModeBase::EasyMode = true;
  Boot("000002_Puzzle");
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_TRUE(IsLoaded("StageUI_Easy"));
  EXPECT_FALSE(IsLoaded("StageUI_Start"));
  for (const game::Train* train : world_.FindObjectsOfType<game::Train>()) {
    EXPECT_TRUE(train->IsManipulator()) << train->GetGameObject().Name();
  }
  Tap({640.0f, 540.0f});
  EXPECT_TRUE(StepUntil([this] { return !IsLoaded("StageUI_Easy"); }, 5));
  EXPECT_TRUE(IsLoaded("StageUI"));
}

// Every finger that lands leaves a ripple on the UI layer, which then goes by itself.
TEST_F(PuzzleStagePlayTest, ATapLeavesARippleThatFades) {
  Boot("000001_Puzzle");
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  game::UISystem* ui = game::UISystem::Get();
  auto ripples = [ui] {
    int count = 0;
    for (int i = 0; i < ui->Canvas()->GetTransform().ChildCount(); ++i) {
      if (ui->Canvas()->GetTransform().GetChild(i).GetGameObject().Name() == "EffectTapRipple")
        ++count;
    }
    return count;
  };
  EXPECT_EQ(ripples(), 0);
  Tap({640.0f, 600.0f});
  ASSERT_TRUE(StepUntil([&] { return ripples() == 1; }, 5));
  EXPECT_TRUE(StepUntil([&] { return ripples() == 0; }, 30));
}

}  // namespace
}  // namespace app::puzzle_test
