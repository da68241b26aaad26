/*
 * Plays the start of the game from the boot scene to the title and the scene after it, judging it
 * by the events reported, the scenes asked for and the objects on screen. The stored "Agreement"
 * decides the path: without it the terms window follows the splash and the title waits for it,
 * with it the title is asked for while the splash still shows. Preferences and the build list must
 * therefore be set before ShowSplash, which boots the game. A second group of cases measures the
 * splash in frames.
 */
#include "game/flow/GameModeBoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/flow/GameModeTitle.h"
#include "game/ui/UISystem.h"
#include "tests/game/flow/BootFlowFixture.h"

namespace game {
namespace {

class GameModeBootTest : public test::BootFlowFixture {
 protected:
  // Boots and runs until the splash shows; its frame.
  long long ShowSplash() {
    Boot();
    EXPECT_TRUE(StepUntil([this] { return !EventsOf("splash_show").empty(); }));
    // A splash that never shows gives 0 and a failed check. The check above is an EXPECT because
    // an ASSERT can only be used in a function that returns void.
    return EventsOf("splash_show").empty() ? 0 : EventsOf("splash_show").front()->frame;
  }
};

TEST_F(GameModeBootTest, FirstStartShowsTheTermsBeforeTheTitleAndAcceptingLeadsToTheFirstStage) {
  ShowSplash();
  ASSERT_TRUE(StepUntil([this] { return IsLoaded(GameModeBoot::kTermsScene); }));
  // The title was not loaded behind the splash.
  EXPECT_EQ(Requested(), std::vector<std::string>{GameModeBoot::kTermsScene});
  // The window is loaded beside the boot scene, which stays the active one.
  EXPECT_TRUE(IsActiveScene("boot"));
  const std::string window = GameModeBoot::kTermsScene;
  // The path starts with the scene's name because the window's root object is called the same.
  ASSERT_NE(Object(window + "/Panel/AgreementButton"), nullptr);
  EXPECT_TRUE(Object(window + "/Panel/AgreementButton")->ActiveSelf());
  EXPECT_FALSE(Object(window + "/Panel/ReturnButton")->ActiveSelf());
  // The window lies over the faded splash.
  ASSERT_NE(UISystem::Get(), nullptr);
  EXPECT_TRUE(UISystem::Get()->FadePanel()->ActiveSelf());

  Steps(60);  // nothing goes on until the terms are accepted
  EXPECT_TRUE(IsLoaded(GameModeBoot::kTermsScene));
  EXPECT_EQ(Prefs().GetInt("Agreement", 0), 0);

  Click(window + "/Panel/AgreementButton");
  // Checked without a step, so the click itself must store the answer.
  EXPECT_EQ(Prefs().GetInt("Agreement", 0), 1);
  EXPECT_EQ(EventsOf("terms_accept").size(), 1u);
  ASSERT_TRUE(StepUntil([this] { return IsActiveScene("Title"); }));
  EXPECT_FALSE(IsLoaded(GameModeBoot::kTermsScene));

  // Once the title has faded in, a tap starts the very first stage.
  Steps(40);
  Click("TitleUI/TouchPanel");
  Steps(2);
  ASSERT_FALSE(EventsOf("title_tap").empty());
  // Nothing stored a LastStage here, so the tap leads to the first stage and not to the menu.
  EXPECT_EQ(Text(*EventsOf("title_tap").back(), "next"), GameModeTitle::kFirstStage);
  EXPECT_EQ(Requested().back(), GameModeTitle::kFirstStage);
}

TEST_F(GameModeBootTest, TheAcceptedTermsAreOnDiskAtOnce) {
  ShowSplash();
  ASSERT_TRUE(StepUntil([this] { return IsLoaded(GameModeBoot::kTermsScene); }));
  Click(std::string(GameModeBoot::kTermsScene) + "/Panel/AgreementButton");
  // A second Preferences object reads the file afresh, so an answer held only in memory would not
  // be found. No frame passes after the click, so saving later would fail as well.
  engine::Preferences reread(temp_.Path() / engine::Preferences::kFileName);
  EXPECT_EQ(reread.GetInt("Agreement", 0), 1);
}

TEST_F(GameModeBootTest, LaterStartsLoadTheTitleBehindTheSplashAndGoToTheBook) {
  Prefs().SetInt("Agreement", 1);
  // A stored LastStage marks a game already played, which sends the title tap to the menu scene.
  Prefs().SetInt("LastStage", 3);
  const long long shown = ShowSplash();
  Steps(2);
  // Asked for during the splash, held until it ends.
  EXPECT_EQ(Requested(), std::vector<std::string>{"Title"});
  EXPECT_TRUE(EventsOf("splash_end").empty());
  EXPECT_TRUE(IsActiveScene("boot"));
  ASSERT_TRUE(StepUntil([this] { return IsActiveScene("Title"); }));
  // The splash lasts 45 frames without a tap, so the title can only become active after that,
  // however early it was loaded.
  EXPECT_GT(world.GetTime().frameCount, shown + 45);
  EXPECT_TRUE(EventsOf("terms_show").empty());

  Steps(40);
  Click("TitleUI/TouchPanel");
  Steps(2);
  ASSERT_FALSE(EventsOf("title_tap").empty());
  EXPECT_EQ(Text(*EventsOf("title_tap").back(), "next"), GameModeTitle::kMenuScene);
  EXPECT_EQ(Requested().back(), GameModeTitle::kMenuScene);
}

// In each row endsAfter is the smaller of tapAfter and 45, and endedBy tells which of the two came
// first.
struct SplashCase {
  const char* name;
  int tapAfter;  // frames after the splash shows; -1: no tap
  const char* endedBy;
  int endsAfter;  // frames after the splash shows
};

void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.name; }

class SplashTest : public GameModeBootTest, public testing::WithParamInterface<SplashCase> {};

// 1.5 seconds at 30 frames a second, or the first tap before that.
TEST_P(SplashTest, EndsAtTheFirstTapOrAfterOneAndAHalfSeconds) {
  Prefs().SetInt("Agreement", 1);
  const long long shown = ShowSplash();
  if (GetParam().tapAfter >= 0) {
    // Tap puts the finger down in the first of its own two frames, so one step fewer is taken
    // here. For 20 that is 19 steps, and the touch lands in frame 20; for 1 it is none.
    Steps(GetParam().tapAfter - 1);
    Tap();
  }
  // In the late case the splash is already over and this returns at once; the event still carries
  // its own frame, 45, and the tap at 60 changes nothing.
  ASSERT_TRUE(StepUntil([this] { return !EventsOf("splash_end").empty(); }));
  const auto* ended = EventsOf("splash_end").front();
  EXPECT_EQ(Text(*ended, "by"), GetParam().endedBy);
  EXPECT_EQ(ended->frame - shown, GetParam().endsAfter);
  // A tap at 44 is still held as frame 45 passes, so this also shows that the time running out
  // does not end the splash a second time.
  EXPECT_EQ(EventsOf("splash_end").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashTest,
                         testing::Values(SplashCase{"NoTap", -1, "time", 45},
                                         SplashCase{"TapAtOnce", 1, "tap", 1},
                                         SplashCase{"TapMidway", 20, "tap", 20},
                                         SplashCase{"TapJustBefore", 44, "tap", 44},
                                         SplashCase{"TapTooLate", 60, "time", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 120 steps are well past the 45 frames of the splash. The list of requests must hold the
// terms scene exactly once, so the boot neither asks again nor falls back to the title.
TEST_F(GameModeBootTest, WithoutItsTermsWindowTheBootNeverSkipsToTheTitle) {
  DropFromBuildList(GameModeBoot::kTermsScene);
  engine::ScopedLogCapture log;
  ShowSplash();
  Steps(120);
  EXPECT_TRUE(IsActiveScene("boot"));
  EXPECT_EQ(Requested(), std::vector<std::string>{GameModeBoot::kTermsScene});
  // The splash shows again rather than a covered screen.
  EXPECT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
}

}  // namespace
}  // namespace game
