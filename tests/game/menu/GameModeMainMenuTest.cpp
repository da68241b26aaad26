/*
 * Opens the main menu book on prepared progress and checks the stamps, locks, pulsing next stage,
 * scene changes and windows that result. A test first writes the preference keys and the static
 * game state, then calls OpenMenu, since the menu takes its progress from them and updates the
 * stamp marks and the list of newly finished stages. Steps then runs the frames in which stamps
 * appear and scenes load, and Events gives the logged entries from which order and timing are
 * read.
 */
#include "game/menu/GameModeMainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/GameModeBase.h"
#include "game/menu/MenuFixture.h"

namespace game::menu_test {
namespace {

class GameModeMainMenuTest : public MenuFixture {
 protected:
  // Stamps shown up to stage 200, then 201 to 203 finished in normal mode in this run.
  void FinishStoryTwoUpTo203() {
    // The gap between this mark of 200 and LastStage 203 is what leaves three stamps to be
    // animated.
    Prefs().SetInt("StampedStage", 200);
    Prefs().SetInt("StampedNext", 201);
    Prefs().SetInt("LastStage", 203);
    Prefs().SetInt("NextStage", 204);
    for (int no : {200, 201, 202, 203}) Prefs().SetInt(GameModeBase::ClearNormalKey(no), 1);
    GameModeBase::newClearStages = {201, 202, 203};
    GameModeBase::CurrentStageNo = 203;
  }
  bool Locked(const std::string& name) {
    StageButton* button = Button(name);
    // A button that is missing counts as not locked, so a true result also proves that it exists.
    return button && button->Button() && !button->Button()->IsInteractable();
  }
};

TEST_F(GameModeMainMenuTest, NewStampsAnimateHalfASecondApartAndTheNextStagePulses) {
  FinishStoryTwoUpTo203();
  GameModeMainMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Book()->CurrentPaper(), 3);  // story 2's spread
  // The marks have moved on as soon as the menu is open, while the three new stamps below are
  // still to come.
  EXPECT_EQ(Prefs().GetInt("StampedStage", -1), 203);
  EXPECT_EQ(Prefs().GetInt("StampedNext", 0), 204);
  EXPECT_TRUE(GameModeBase::newClearStages.empty());

  EXPECT_TRUE(Button("000200_Story")->IsStamped());
  for (const char* name : {"000201_Puzzle", "000202_Puzzle", "000203_Puzzle"}) {
    EXPECT_FALSE(Button(name)->IsStamped()) << name << " before its turn";
  }
  EXPECT_TRUE(Button("000204_Puzzle")->IsPulsing());
  EXPECT_TRUE(Locked("000205_Puzzle"));
  EXPECT_TRUE(Locked("000206_Puzzle"));
  EXPECT_FALSE(Locked("000204_Puzzle"));

  // At 30 frames a second these are 2 seconds, enough for the last stamp at 1.5 seconds.
  Steps(60);
  for (const char* name : {"000201_Puzzle", "000202_Puzzle", "000203_Puzzle"}) {
    EXPECT_TRUE(Button(name)->IsStamped()) << name;
  }
  const auto stamps = Events("stamp");
  std::vector<std::pair<int, bool>> order;
  for (const auto& e : stamps)
    order.push_back({static_cast<int>(e.Int("stage")), e.Flag("animated")});
  // Stages 0 and 200 were stamped earlier and are logged first without animation; the new ones
  // follow in stage order.
  EXPECT_EQ(order, (std::vector<std::pair<int, bool>>{
                       {0, false}, {200, false}, {201, true}, {202, true}, {203, true}}));
  ASSERT_EQ(stamps.size(), 5u);
  EXPECT_DOUBLE_EQ(stamps[2].Number("seconds"), 0.5);
  EXPECT_DOUBLE_EQ(stamps[3].Number("seconds"), 1.0);
  EXPECT_DOUBLE_EQ(stamps[4].Number("seconds"), 1.5);
  // Fifteen frames apart at 30 frames a second.
  EXPECT_EQ(stamps[3].frame - stamps[2].frame, 15);
  EXPECT_EQ(stamps[4].frame - stamps[3].frame, 15);
  ASSERT_EQ(Events("next_stage").size(), 1u);
  EXPECT_EQ(Events("next_stage")[0].Int("stage"), 204);
  std::vector<int> locked;
  for (const auto& e : Events("locked")) locked.push_back(static_cast<int>(e.Int("stage")));
  EXPECT_EQ(locked, (std::vector<int>{205, 206}));
}

TEST_F(GameModeMainMenuTest, ReopenedWithoutNewProgressTheStampsShowAtOnce) {
  FinishStoryTwoUpTo203();
  OpenMenu();
  Steps(60);
  GameModeBase::CurrentStageNo = 203;
  OpenMenu();
  Steps(60);
  for (const char* name : {"000200_Story", "000201_Puzzle", "000202_Puzzle", "000203_Puzzle"}) {
    EXPECT_TRUE(Button(name)->IsStamped()) << name;
  }
  for (const auto& e : Events("stamp")) EXPECT_FALSE(e.Flag("animated")) << e.Int("stage");
  // The same five stages, 0 and 200 to 203, logged once each: the entries of the first opening are
  // not among them.
  EXPECT_EQ(Events("stamp").size(), 5u);
  EXPECT_TRUE(Button("000204_Puzzle")->IsPulsing());
  EXPECT_EQ(Prefs().GetInt("StampedStage", -1), 203);
}

TEST_F(GameModeMainMenuTest, APuzzleFinishedOnlyInEasyModeIsUnstampedAndPlayable) {
  FinishStoryTwoUpTo203();
  // LastStage stays at 203, so stage 202 counts as passed but has no normal-mode key. That is how
  // a puzzle finished only in easy mode looks to the menu.
  Prefs().DeleteKey(GameModeBase::ClearNormalKey(202));
  GameModeBase::newClearStages = {201, 203};
  OpenMenu();
  Steps(60);
  EXPECT_FALSE(Button("000202_Puzzle")->IsStamped());
  EXPECT_FALSE(Locked("000202_Puzzle"));
  EXPECT_TRUE(Button("000203_Puzzle")->IsStamped());
}

TEST_F(GameModeMainMenuTest, StoryStagesAreStampedByBeingPassed) {
  Prefs().SetInt("LastStage", 201);
  Prefs().SetInt("NextStage", 202);
  Prefs().SetInt("StampedStage", 199);
  // Only puzzle 201 gets a key. Story 200 has none and earns its stamp because LastStage lies
  // beyond it.
  Prefs().SetInt(GameModeBase::ClearNormalKey(201), 1);
  GameModeBase::CurrentStageNo = 201;
  OpenMenu();
  Steps(40);
  EXPECT_TRUE(Button("000200_Story")->IsStamped());
  EXPECT_TRUE(Button("000201_Puzzle")->IsStamped());
  EXPECT_TRUE(Button("000202_Puzzle")->IsPulsing());
}

TEST_F(GameModeMainMenuTest, ChoosingAStageGoesThereAndASecondChoiceIsIgnored) {
  FinishStoryTwoUpTo203();
  OpenMenu();
  std::vector<std::string> loads;
  Scenes().AddSceneLoaded(
      [&loads](engine::Scene& scene, engine::LoadSceneMode) { loads.push_back(scene.Name()); });
  Button("000204_Puzzle")->Button()->PointerClick(engine::PointerEventData{});
  // Stage 201 is finished and playable, and no frame runs between the clicks, so it is the first
  // choice alone that makes this one count for nothing.
  Button("000201_Puzzle")->Button()->PointerClick(engine::PointerEventData{});
  Steps(10);
  EXPECT_EQ(loads, (std::vector<std::string>{"000204_Puzzle"}));
}

TEST_F(GameModeMainMenuTest, ALockedStageCannotBeChosen) {
  FinishStoryTwoUpTo203();
  OpenMenu();
  // The click goes straight to the button, so it is the lock that has to turn it away.
  Button("000206_Puzzle")->Button()->PointerClick(engine::PointerEventData{});
  Steps(10);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
}

struct LeaveCase {
  const char* name;
  int paper;
  const char* scene;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class BookEndsTest : public GameModeMainMenuTest, public testing::WithParamInterface<LeaveCase> {};

// The next menu opens at story 0's spread.
TEST_P(BookEndsTest, TurningToAnEndLeavesTheBookForTheStoryStart) {
  Prefs().SetInt("NextStage", 800);  // the ending was reached: the last paper can be turned to
  Prefs().SetInt("StampedNext", 800);
  // Starts in another story, so that the 0 checked below can only come from turning to the end.
  GameModeBase::CurrentStageNo = 305;
  OpenMenu();
  Book()->SetCurrentPaper(GetParam().paper);
  // The stage number changes at once with the turn; the new scene needs the steps that follow.
  EXPECT_EQ(GameModeBase::CurrentStageNo, 0);
  Steps(10);
  EXPECT_EQ(world.ActiveScene().Name(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Ends, BookEndsTest,
                         testing::Values(LeaveCase{"Cover", 0, "Title"},
                                         LeaveCase{"LastPaper", 18, "Ending"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModeMainMenuTest, BeforeTheEndingTheLaterStoriesAreVeiledAndTheLastPaperOutOfReach) {
  // No progress is written first, so the menu opens as for a new player.
  OpenMenu();
  engine::PageCurlBook* book = Book();
  for (int page : {17, 18, 19, 20}) EXPECT_TRUE(book->IsPageMasked(page)) << page;
  EXPECT_FALSE(book->IsPageMasked(16));
  EXPECT_EQ(book->EndFlippingPaper, 17);
  // Asking for paper 18 is cut down to the limit of 17, so the turn that would lead to the ending
  // does not happen.
  book->SetCurrentPaper(18);
  EXPECT_EQ(book->CurrentPaper(), 17);
  Steps(5);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
}

TEST_F(GameModeMainMenuTest, ACompletedStoryOffersItsReplayAfterTheStamps) {
  Prefs().SetInt("StampedStage", 205);
  Prefs().SetInt("StampedNext", 206);
  Prefs().SetInt("LastStage", 206);
  Prefs().SetInt("NextStage", 300);
  Prefs().SetInt(GameModeBase::ClearNormalKey(206), 1);
  GameModeBase::newClearStages = {206};
  GameModeBase::CurrentStageNo = 206;
  OpenMenu();
  // The book cannot be turned while the stamp and the window are still to come; it is released
  // once the window is open.
  EXPECT_FALSE(Book()->interactable);
  // The stamp at 0.5 s, the window 1.5 s later.
  Steps(55);
  EXPECT_FALSE(IsLoaded("MainMenuUI_Replay"));
  Steps(10);
  EXPECT_TRUE(IsLoaded("MainMenuUI_Replay"));
  EXPECT_TRUE(Book()->interactable);
}

TEST_F(GameModeMainMenuTest, AfterAReplayTheHeartWindowOpensAndReplayModeEnds) {
  Prefs().SetInt("LastStage", 206);
  Prefs().SetInt("NextStage", 300);
  Prefs().SetInt("StampedStage", 206);
  Prefs().SetInt("StampedNext", 300);
  GameModeBase::ReplayMode = true;
  GameModeBase::CurrentStageNo = 206;
  // Set to the opposite of what is expected, so the check below shows that opening the menu
  // restores the system setting.
  world.Service<engine::Screen>().SetSleepTimeout(engine::Screen::NeverSleep);
  OpenMenu();
  EXPECT_FALSE(GameModeBase::ReplayMode);
  EXPECT_EQ(world.Service<engine::Screen>().SleepTimeout(), engine::Screen::SystemSetting);
  Steps(3);
  EXPECT_TRUE(IsLoaded("MainMenuUI_Heart"));
  // Stage 206 completes the story here too, but after a replay the heart window takes the place of
  // the replay offer.
  EXPECT_FALSE(IsLoaded("MainMenuUI_Replay"));
}

}  // namespace
}  // namespace game::menu_test
