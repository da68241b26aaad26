#include "game/flow/GameModeStory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "tests/game/flow/StoryStageTestSupport.h"

namespace game {
namespace {

using story_test::StoryStage;

// The story picture: a state named like the scene, 8 s long, moving a prop to the right.
constexpr const char* kPicture = R"({"layers": [{"states": [
  {"name": "Idle", "default": true, "loop": true, "length": 1},
  {"name": "000004_Story", "length": 8, "clip": {"tracks": [
    {"path": "0", "property": "localPosition.x", "keys": [[0, 0], [8, 8]]}]}}]}]})";

constexpr const char* kScene = R"({"objects": [
  {"name": "GameMode", "components": [{"type": "GameModeStory", "fields": {
    "textIds": ["Short", "Twenty", "Tagged"],
    "textUI": {"ref": "Canvas/Text"},
    "storyAnimation": {"ref": "Picture", "component": "Animator"}}}]},
  {"name": "Picture", "components": [
    {"type": "Animator", "fields": {"controller": "Tests/Story.controller.json"}}],
   "children": [{"name": "Prop"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Text", "components": [{"type": "RichText"}, {"type": "RubyTextPro"}]}]}
]})";

class GameModeStoryTest : public testing::Test {
 protected:
  GameModeStoryTest() { story.AddFile("Tests/Story.controller.json", kPicture); }

  void Open() {
    story.Open(kScene);
    mode = story.stage.world.FindObjectOfType<GameModeStory>();
    ASSERT_NE(mode, nullptr);
    text = story.stage.world.Find("Text")->GetComponent<engine::RichText>();
    animator = story.stage.world.Find("Picture")->GetComponent<engine::Animator>();
    ASSERT_TRUE(story.StepUntil([this] { return mode->LineIndex() == 0; }));
  }
  // normalizedTime is a fraction of the clip: 0.25 in the 8 s state means 2 s.
  float Played() const {
    const auto info = animator->GetCurrentAnimatorStateInfo(0);
    return info.normalizedTime * info.length;
  }
  // Steps until the picture holds still; the seconds played then.
  float RunToStop() {
    // A stop shows as a disabled animator. EXPECT only records a failure, so the time is returned
    // either way, after at most 120 frames.
    story.StepUntil([this] { return !animator->IsEnabled(); }, 120);
    EXPECT_FALSE(animator->IsEnabled());
    return Played();
  }

  StoryStage story{"000004_Story"};
  GameModeStory* mode = nullptr;
  engine::RichText* text = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(GameModeStoryTest, ATapWhileTypingShowsTheWholeLineAndASecondTapMovesOn) {
  Open();
  // "山へ いこう": six characters, 0.78 s; the tap lands well before.
  story.stage.Step(3);
  ASSERT_LT(text->VisibleCharacterCount(), 6);
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 0);
  EXPECT_EQ(text->VisibleCharacterCount(), 6);
  EXPECT_EQ(text->GetText(), "山へ いこう");
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 1);
  EXPECT_EQ(story.Events("story_tap"),
            (std::vector<std::string>{"story_tap action=complete", "story_tap action=advance"}));
}

TEST_F(GameModeStoryTest, ATapOnACompleteLineMovesOnAtOnce) {
  Open();
  story.StepSeconds(1.0f);
  ASSERT_EQ(text->VisibleCharacterCount(), 6);
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 1);
  EXPECT_EQ(story.Events("story_tap"), std::vector<std::string>{"story_tap action=advance"});
}

TEST_F(GameModeStoryTest, ATouchHeldByAnotherExclusiveObjectDoesNotCount) {
  Open();
  // The line is typed out by then, so without the balloon's hold the first tap would already move
  // on.
  story.StepSeconds(1.0f);
  engine::GameObject& balloon = story.stage.world.CreateGameObject("Balloon");
  InputUtility::Get()->PushExclusive(balloon);
  story.Tap();
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 0);
  InputUtility::Get()->RemoveExclusive(balloon);
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 1);
}

TEST_F(GameModeStoryTest, ThreeLinesPlayThePictureInTwoSecondPieces) {
  Open();
  // Each line plays 2 s of the 8 s picture, so it should rest at 2, 4 and 6. The last line is not
  // tapped, which leaves two restarts, at 2 and 4.
  const float stops[] = {2.0f, 4.0f, 6.0f};
  std::vector<float> restarts;
  for (int line = 0; line < 3; ++line) {
    // A frame of the story's own rate (15 once faded in, 30 before).
    const float frame = 1.0f / static_cast<float>(std::min(story.FrameRate(), 15));
    EXPECT_NEAR(RunToStop(), stops[line], frame + 1e-4f) << "line " << line;
    if (line == 2) break;
    story.StepSeconds(1.0f);
    EXPECT_NEAR(Played(), stops[line], frame + 1e-4f) << "held still, line " << line;
    story.Tap();  // the line is typed out by now: one tap moves on
    // NextTime is where the piece now playing will stop; less its 2 s, that is where it began.
    // After the first tap: 4 - 2 = 2.
    restarts.push_back(mode->Segments().NextTime() - 2.0f);
    // Right after the tap the picture went on from the mark itself.
    EXPECT_GE(Played(), restarts.back() - 1e-5f);
    // Up to three frames at 15 a second, 0.2 s, may have played by now.
    EXPECT_LE(Played(), restarts.back() + 3.0f / 15.0f);
  }
  EXPECT_EQ(restarts, (std::vector<float>{2.0f, 4.0f}));
  EXPECT_EQ(story.Events("story_segment_play"),
            (std::vector<std::string>{"story_segment_play state=000004_Story",
                                      "story_segment_play state=000004_Story"}));
}

TEST_F(GameModeStoryTest, EachLineLogsItsIdAndItsPlainText) {
  Open();
  // Six characters take 0.78 s, so 0.13 s each; the twenty of the longest line need 2.6 s. After 3
  // s the text is complete, and one tap moves on instead of just finishing the line.
  for (int i = 0; i < 3; ++i) {
    story.StepSeconds(3.0f);
    story.Tap();
  }
  EXPECT_EQ(story.Events("story_line"),
            (std::vector<std::string>{
                "story_line id=Short text=山へ いこう",
                "story_line id=Twenty text=あいうえおかきくけこさしすせそたちつてと",
                "story_line id=Tagged text=あかい 花"}));
}

TEST_F(GameModeStoryTest, TheLastTapSavesAndGoesOnToTheNextStage) {
  Open();
  for (int i = 0; i < 3; ++i) {
    story.StepSeconds(3.0f);
    story.Tap();
  }
  ASSERT_TRUE(story.StepUntil([this] { return story.Loaded("000005_Puzzle"); }, 120));
  // The fallbacks differ from the expected values, so each check proves that the key was stored.
  EXPECT_EQ(story.Pref("LastStage", -1), 4);
  EXPECT_EQ(story.Pref("NextStage", 0), 5);
  EXPECT_EQ(story.Pref(GameModeBase::ClearNormalKey(4), 0), 1);
}

TEST_F(GameModeStoryTest, AReplaySavesNothing) {
  GameModeBase::ReplayMode = true;
  engine::ScopedLogCapture quiet;  // there is no recording to replay: the stage runs live
  Open();
  for (int i = 0; i < 3; ++i) {
    story.StepSeconds(3.0f);
    story.Tap();
  }
  // The next stage still opens; only the saving is left out.
  ASSERT_TRUE(story.StepUntil([this] { return story.Loaded("000005_Puzzle"); }, 120));
  EXPECT_EQ(story.Pref("LastStage", -1), -1);
  EXPECT_EQ(story.Pref(GameModeBase::ClearNormalKey(4), 0), 0);
}

TEST_F(GameModeStoryTest, LeavingThroughAMenuEndsTheLinesAndSavesNothing) {
  Open();
  story.StepSeconds(1.0f);
  // The menu button's scene change, its activation held while the screen fades.
  auto leaving = story.stage.world.Service<engine::SceneManager>().LoadSceneAsync(
      "MainMenu", engine::LoadSceneMode::Single);
  leaving->SetAllowSceneActivation(false);
  story.Tap();
  story.StepSeconds(3.0f);
  story.Tap();
  EXPECT_EQ(mode->LineIndex(), 0);
  EXPECT_EQ(story.Events("story_line").size(), 1u);
  leaving->SetAllowSceneActivation(true);
  ASSERT_TRUE(story.StepUntil([this] { return story.Loaded("MainMenu"); }, 60));
  EXPECT_EQ(story.Pref("LastStage", -1), -1);
  EXPECT_FALSE(story.Loaded("000005_Puzzle"));
}

}  // namespace
}  // namespace game
