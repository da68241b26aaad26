/*
 * Drives story 2's like page and the heart window through a running menu scene. Each test seeds
 * the preferences, opens the menu, clicks buttons in the world and then reads back three things:
 * the texts and objects on screen, the stored preferences and the recorded events. Hearts start
 * under the tender-heart key, move to the like-point key when handed over, and reach the page's
 * score after the window has closed. The preferences have to be written before the menu opens, and
 * the heart window can be opened from an open menu only.
 */
#include "game/menu/LikeButton.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/menu/LikeScore.h"
#include "game/menu/MenuFixture.h"

namespace game::menu_test {
namespace {

// The book open at story 2's spread, with the story completed.
class LikeButtonTest : public MenuFixture {
 protected:
  // The stamped keys equal the progress keys, so the menu has no new clears to show. Paper 3 is
  // the right one for story 2: its front is Story02 and it faces Like02, the back of paper 2. A
  // failed ASSERT leaves this helper but not the calling test.
  void OpenStoryTwo(int hearts, int likes) {
    Prefs().SetInt("LastStage", 206);
    Prefs().SetInt("NextStage", 300);
    Prefs().SetInt("StampedStage", 206);
    Prefs().SetInt("StampedNext", 300);
    Prefs().SetInt(GameModeBase::TenderHeartKey(2), hearts);
    Prefs().SetInt(GameModeBase::LikePointKey(2), likes);
    GameModeBase::CurrentStageNo = 206;
    ASSERT_NE(OpenMenu(), nullptr);
    ASSERT_EQ(Book()->CurrentPaper(), 3);
  }
  void OpenHeartWindow() {
    world.FindObjectOfType<GameModeMainMenu>()->OpenHeartWindow();
    Steps(2);
    ASSERT_TRUE(IsLoaded("MainMenuUI_Heart"));
  }
  // An object by its path from a shown object ("Like02/Like/Score").
  engine::GameObject* At(const std::string& path) {
    // Splits at the first slash: "Like02/Like/Score" looks up "Like02" in the world, then
    // "Like/Score" below it. A path without a slash returns the root object itself.
    const size_t slash = path.find('/');
    engine::GameObject* root = world.Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* found = root->GetTransform().Find(path.substr(slash + 1));
    return found ? &found->GetGameObject() : nullptr;
  }
  LikeScore* Score() { return At("Like02/Like")->GetComponent<LikeScore>(); }
  // Dereferences the lookup directly, as Score() does, so the page must be in the world before
  // either is called.
  std::string ScoreText() {
    return At("Like02/Like/Score")->GetComponent<engine::RichText>()->GetText();
  }
  // False for an object that is absent as well as for one that is inactive.
  bool Active(const std::string& path) {
    engine::GameObject* object = At(path);
    return object && object->ActiveInHierarchy();
  }
  LikeButton* Give() {
    engine::GameObject* object = world.Find("Give");
    return object ? object->GetComponent<LikeButton>() : nullptr;
  }
  void ClickGive() {
    world.Find("Give")->GetComponent<engine::Button>()->PointerClick(engine::PointerEventData{});
  }
};

// The cap is for display: 1500 points show as "999" while LikePoint() still returns 1500. Shorter
// numbers are padded with spaces to three characters, so 0 gives "  0" and 42 gives " 42".
TEST_F(LikeButtonTest, TheScoreShowsAtMost999AndTheEmptyHeartAtZero) {
  OpenStoryTwo(0, 1500);
  EXPECT_EQ(ScoreText(), "999");
  EXPECT_TRUE(Active("Like02/Like/Heart"));
  EXPECT_FALSE(Active("Like02/Like/Empty"));
  EXPECT_EQ(Score()->LikePoint(), 1500);
  Score()->SetScore(0);
  EXPECT_EQ(ScoreText(), "  0");
  EXPECT_FALSE(Active("Like02/Like/Heart"));
  EXPECT_TRUE(Active("Like02/Like/Empty"));
  EXPECT_EQ(LikeScore::Formatted(42), " 42");
}

// Stage 203 is the last one reached and 204 the next, so story 2 is still under way, unlike the
// state OpenStoryTwo writes.
TEST_F(LikeButtonTest, AStoryNotYetCompletedHasItsButtonsGreyedOut) {
  Prefs().SetInt("LastStage", 203);
  Prefs().SetInt("NextStage", 204);
  Prefs().SetInt("StampedStage", 203);
  Prefs().SetInt("StampedNext", 204);
  GameModeBase::CurrentStageNo = 203;
  OpenMenu();
  for (const char* name : {"Like02/Like/Empty", "Like02/Like/Heart", "Like02/Like/Replay"}) {
    const auto* button = At(name) ? At(name)->GetComponent<engine::Button>() : nullptr;
    if (!button) continue;  // the heart not shown at a score of 0
    EXPECT_FALSE(button->IsInteractable()) << name;
    EXPECT_EQ(button->GetGameObject().GetComponent<engine::Image>()->GetColor().r, 0.5f) << name;
  }
  // Repeated outside the loop because the loop skips buttons it cannot find; this line makes sure
  // that at least the replay button was really there and disabled.
  EXPECT_FALSE(At("Like02/Like/Replay")->GetComponent<engine::Button>()->IsInteractable());
}

struct PraiseCase {
  int hearts;
  const char* praise;
  const char* face;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failure messages.
void PrintTo(const PraiseCase& c, std::ostream* os) { *os << c.hearts << " hearts"; }

class PraiseTest : public LikeButtonTest, public testing::WithParamInterface<PraiseCase> {};

TEST_P(PraiseTest, TheWindowPraisesByTheHeartsWaiting) {
  OpenStoryTwo(GetParam().hearts, 0);
  OpenHeartWindow();
  ASSERT_NE(Give(), nullptr);
  EXPECT_EQ(Give()->StoryNo(), 2);
  EXPECT_EQ(world.Find("HeartNum")->GetComponent<engine::Text>()->GetText(),
            std::to_string(GetParam().hearts));
  EXPECT_EQ(world.Find("Face")->GetComponent<engine::Image>()->sprite, GetParam().face);
  const auto opened = Events("heart_window");
  // Fatal, because the lines below index the first event.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Text("praise"), GetParam().praise);
  EXPECT_EQ(opened[0].Int("hearts"), GetParam().hearts);
}

// The values sit on both sides of each threshold: 99 and 100 for the second praise, 299 and 300
// for the third.
INSTANTIATE_TEST_SUITE_P(Hearts, PraiseTest,
                         testing::Values(PraiseCase{99, "MenuHeartPraise01", "MenuFace01"},
                                         PraiseCase{100, "MenuHeartPraise02", "MenuFace02"},
                                         PraiseCase{299, "MenuHeartPraise02", "MenuFace02"},
                                         PraiseCase{300, "MenuHeartPraise03", "MenuFace03"}),
                         [](const auto& info) {
                           return "Hearts" + std::to_string(info.param.hearts);
                         });

TEST_F(LikeButtonTest, HandingTheHeartsOverAddsThemToTheScoreAndClosesTheWindow) {
  OpenStoryTwo(12, 30);
  OpenHeartWindow();
  ClickGive();
  // The default of -1 tells a key that was set to 0 from one that does not exist.
  EXPECT_EQ(Prefs().GetInt(GameModeBase::TenderHeartKey(2), -1), 0);
  EXPECT_EQ(Prefs().GetInt(GameModeBase::LikePointKey(2), -1), 42);
  ASSERT_EQ(Events("hearts_handed").size(), 1u);
  EXPECT_EQ(Events("hearts_handed")[0].Int("story"), 2);
  EXPECT_EQ(Events("hearts_handed")[0].Int("count"), 12);
  ClickGive();  // nothing more to hand over
  EXPECT_EQ(Events("hearts_handed").size(), 1u);
  EXPECT_EQ(Prefs().GetInt(GameModeBase::LikePointKey(2), -1), 42);

  // The window is still loaded 60 frames after the click and gone after 92, so the hand-over
  // closes it with a delay.
  Steps(2 * 30);
  EXPECT_TRUE(IsLoaded("MainMenuUI_Heart"));
  Steps(32);
  EXPECT_FALSE(IsLoaded("MainMenuUI_Heart"));
  // The page's score needs more frames after the window is gone. The stored 30 plus the 12 hearts
  // make 42. The last score event is the one compared, so earlier ones may carry other values.
  Steps(2 * 30 + 2);
  EXPECT_EQ(ScoreText(), " 42");
  const auto scores = Events("like_score");
  ASSERT_FALSE(scores.empty());
  EXPECT_EQ(scores.back().Int("story"), 2);
  EXPECT_EQ(scores.back().Int("value"), 42);
}

TEST_F(LikeButtonTest, WithNoHeartsWaitingTheButtonDoesNothing) {
  OpenStoryTwo(0, 5);
  OpenHeartWindow();
  ClickGive();
  // 120 frames is longer than the 92 within which a successful hand-over closes the window.
  Steps(4 * 30);
  EXPECT_TRUE(IsLoaded("MainMenuUI_Heart"));
  EXPECT_TRUE(Events("hearts_handed").empty());
  EXPECT_EQ(Prefs().GetInt(GameModeBase::LikePointKey(2), -1), 5);
}

TEST_F(LikeButtonTest, TheReplayButtonReplaysTheOpenStoryFromItsFirstStage) {
  OpenStoryTwo(0, 0);
  engine::Button* replay = At("Like02/Like/Replay")->GetComponent<engine::Button>();
  ASSERT_TRUE(replay->IsInteractable());
  replay->PointerClick(engine::PointerEventData{});
  // Checked before any step: the click itself sets the replay mode and the sleep timeout, while
  // the scene changes in the frames that follow.
  EXPECT_TRUE(GameModeBase::ReplayMode);
  EXPECT_EQ(world.Service<engine::Screen>().SleepTimeout(), engine::Screen::NeverSleep);
  Steps(5);
  EXPECT_EQ(world.ActiveScene().Name(), "000200_Story");
  ASSERT_EQ(Events("replay_start").size(), 1u);
  EXPECT_EQ(Events("replay_start")[0].Text("scene"), "000200_Story");
}

TEST_F(LikeButtonTest, AReplayClickWhileASceneLoadsIsIgnored) {
  OpenStoryTwo(0, 0);
  auto held = Scenes().LoadSceneAsync("MainMenuUI_Replay", engine::LoadSceneMode::Additive);
  // With activation held back the load stays pending, so the click below falls in the middle of
  // it.
  held->SetAllowSceneActivation(false);
  At("Like02/Like/Replay")
      ->GetComponent<engine::Button>()
      ->PointerClick(engine::PointerEventData{});
  // As many frames as the replay test above needs to arrive in the story scene.
  Steps(5);
  EXPECT_FALSE(GameModeBase::ReplayMode);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
}

}  // namespace
}  // namespace game::menu_test
