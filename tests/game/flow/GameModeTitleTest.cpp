/*
 * Boots the game to its title screen and tries what can be done there: starting the game, passing
 * the child lock to reach the options, opening the information windows and resetting the progress.
 * OpenTitle brings the title up, already faded in, and fixes the question the gate will ask; tests
 * then click objects by path and read the emitted events, loaded scenes and preferences.
 * Preferences that decide what the title does have to be set before OpenTitle. Where a tap leads
 * is judged by the `next` field of its title_tap event, not by waiting for the stage.
 */
#include "game/flow/GameModeTitle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "game/ui/ChildLockWindow.h"
#include "game/ui/UISystem.h"
#include "tests/game/flow/BootFlowFixture.h"

namespace game {
namespace {

// Takes the links the game asks for.
class LinkCatcher final : public engine::UrlOpener::Backend {
 public:
  explicit LinkCatcher(std::shared_ptr<std::vector<std::string>> links)
      : links_(std::move(links)) {}
  // Reports success without opening anything, so the game goes on as if the page had opened and
  // logs `opened` as true.
  engine::Status Open(const std::string& url) override {
    links_->push_back(url);
    return engine::Done{};
  }

 private:
  // Shared with the test, because the catcher itself is handed over to the UrlOpener and the test
  // still has to read the list.
  std::shared_ptr<std::vector<std::string>> links_;
};

// The title after a start that had the terms accepted, faded in.
class GameModeTitleTest : public test::BootFlowFixture {
 protected:
  void OpenTitle() {
    // Stored before the boot, so that the start already finds the terms accepted.
    Prefs().SetInt("Agreement", 1);
    Boot("Title");
    ASSERT_TRUE(StepUntil([this] { return IsActiveScene("Title"); }));
    Steps(40);
    mode = world.FindObjectOfType<GameModeTitle>();
    ASSERT_NE(mode, nullptr);
    gate = world.FindObjectOfType<ChildLockWindow>(true);
    ASSERT_NE(gate, nullptr);
    // Read anew at each call, so a test can change `question` between two openings of the gate.
    // Its value is also the index of the right answer's button: while it is 2, Answer(2) passes
    // and buttons 0 and 3 fail.
    gate->SetQuestionPicker([this] { return question; });
  }
  engine::GameObject* Option() { return Object("TitleUI/Option"); }
  engine::GameObject* Gate() { return Object("TitleUI/ChildLock"); }
  void Answer(int button) { Click("TitleUI/ChildLock/Panel/Answer" + std::to_string(button)); }
  void PressOptionButton() { Click("TitleUI/SafeArea/OptionButton"); }

  GameModeTitle* mode = nullptr;
  ChildLockWindow* gate = nullptr;
  int question = 2;
};

TEST_F(GameModeTitleTest, PlaysTheTitleMusicAndTheSecondVoiceFourAndAHalfSecondsAfterTheFirst) {
  std::vector<engine::AudioEvent> sounds;
  world.Service<engine::AudioSystem>().Headless()->SetListener(
      [&sounds](const engine::AudioEvent& event) {
        if (event.kind == engine::AudioEventKind::Play ||
            event.kind == engine::AudioEventKind::OneShot)
          sounds.push_back(event);
      });
  OpenTitle();
  Steps(300);  // past 4.5 seconds, at 60 frames a second
  // The pointers returned stay valid only while nothing is added to `sounds`, so they are taken
  // after the last step.
  auto first = [&sounds](const std::string& clip) -> const engine::AudioEvent* {
    for (const auto& sound : sounds) {
      if (sound.clip == clip) return &sound;
    }
    return nullptr;
  };
  const auto* bgm = first("SoundBgmMountain01");
  const auto* voice1 = first("OutGameTitle01");
  const auto* voice2 = first("OutGameTitle02");
  ASSERT_NE(bgm, nullptr);
  ASSERT_NE(voice1, nullptr);
  ASSERT_NE(voice2, nullptr);
  EXPECT_FLOAT_EQ(bgm->volume, 0.2f);
  EXPECT_FLOAT_EQ(voice1->volume, 0.7f);
  EXPECT_FLOAT_EQ(voice2->volume, 0.7f);
  // Compares the two start times, so the time the boot took does not matter. The 0.05 s leeway is
  // three frames at 60 a second.
  EXPECT_NEAR(voice2->time - voice1->time, 4.5, 0.05);
  // The listener refers to the local list, so it is removed before that list is gone.
  world.Service<engine::AudioSystem>().Headless()->SetListener({});
}

// The fade-in runs at the fades' 30 frames a second; the title itself at 60.
TEST_F(GameModeTitleTest, PlaysAtSixtyFramesOnceFadedIn) {
  OpenTitle();
  EXPECT_EQ(world.GetTime().targetFrameRate, GameModeTitle::kTitleFrameRate);
  ASSERT_NE(UISystem::Get(), nullptr);
  EXPECT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
}

struct NoticeCase {
  const char* name;
  int nextStage;
  bool shown;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class NewStoryNoticeTest : public GameModeTitleTest,
                           public testing::WithParamInterface<NoticeCase> {};

TEST_P(NewStoryNoticeTest, ShowsOnlyWhenStoryEightWaits) {
  Prefs().SetInt("NextStage", GetParam().nextStage);
  OpenTitle();
  EXPECT_EQ(IsLoaded(GameModeTitle::kNewStoryScene), GetParam().shown);
  EXPECT_EQ(EventsOf("new_story_notice").size(), GetParam().shown ? 1u : 0u);
  if (!GetParam().shown) return;
  // A tap anywhere closes it, and does not start the game.
  Tap();
  Steps(3);
  EXPECT_FALSE(IsLoaded(GameModeTitle::kNewStoryScene));
  EXPECT_TRUE(EventsOf("title_tap").empty());
}

// 800 alone brings the notice: its neighbours 799 and 801 do not, so the check is for equality and
// not for having reached the story.
INSTANTIATE_TEST_SUITE_P(NextStage, NewStoryNoticeTest,
                         testing::Values(NoticeCase{"Exactly800", 800, true},
                                         NoticeCase{"Story8Begun801", 801, false},
                                         NoticeCase{"Before799", 799, false},
                                         NoticeCase{"NothingYet0", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModeTitleTest, OnlyTheFirstTapStartsAndTheFirstStartGoesToTheFirstStage) {
  OpenTitle();
  // No frame is stepped between the clicks here, so the second comes while the first start is
  // still under way. With no LastStage stored, the tap leads to the first stage.
  Click("TitleUI/TouchPanel");
  Click("TitleUI/TouchPanel");
  Steps(3);
  ASSERT_EQ(EventsOf("title_tap").size(), 1u);
  EXPECT_EQ(Text(*EventsOf("title_tap").front(), "next"), GameModeTitle::kFirstStage);
}

// The child is never left on a title that no longer answers.
TEST_F(GameModeTitleTest, WhenTheStageCannotComeALaterTapTriesAgain) {
  // With the stage out of the build list its load cannot succeed, and the title stays. The second
  // tap must ask for the same scene again, so two title_tap events are right here where the test
  // above allows one.
  DropFromBuildList(GameModeTitle::kFirstStage);
  engine::ScopedLogCapture log;
  OpenTitle();
  Click("TitleUI/TouchPanel");
  Steps(3);
  EXPECT_TRUE(IsActiveScene("Title"));
  Click("TitleUI/TouchPanel");
  Steps(3);
  EXPECT_EQ(EventsOf("title_tap").size(), 2u);
  EXPECT_EQ(Requested(),
            (std::vector<std::string>{GameModeTitle::kFirstStage, GameModeTitle::kFirstStage}));
}

TEST_F(GameModeTitleTest, ARealTapOnTheScreenStartsTheGame) {
  // A stored 0 is enough to count as having played: the tap leads to the menu. Without the key it
  // leads to the first stage.
  Prefs().SetInt("LastStage", 0);
  OpenTitle();
  Tap(300, 200);
  Steps(2);
  ASSERT_EQ(EventsOf("title_tap").size(), 1u);
  EXPECT_EQ(Text(*EventsOf("title_tap").front(), "next"), GameModeTitle::kMenuScene);
}

TEST_F(GameModeTitleTest, ARightAnswerOpensTheMenuAndTheOptionButtonClosesItWithoutTheGate) {
  OpenTitle();
  EXPECT_FALSE(Option()->ActiveSelf());
  PressOptionButton();
  EXPECT_TRUE(Gate()->ActiveSelf());
  EXPECT_FALSE(Option()->ActiveSelf());
  Answer(question);
  EXPECT_TRUE(Option()->ActiveSelf());
  EXPECT_FALSE(Gate()->ActiveSelf());

  PressOptionButton();
  EXPECT_FALSE(Option()->ActiveSelf());
  EXPECT_FALSE(Gate()->ActiveSelf());
  // Still 1: closing the menu did not ask the question.
  EXPECT_EQ(EventsOf("gate_open").size(), 1u);
  // The gate is asked again the next time.
  PressOptionButton();
  EXPECT_TRUE(Gate()->ActiveSelf());
  EXPECT_FALSE(Option()->ActiveSelf());
  EXPECT_EQ(EventsOf("gate_open").size(), 2u);
}

TEST_F(GameModeTitleTest, TheMenusOwnCloseButtonClosesItToo) {
  OpenTitle();
  PressOptionButton();
  Answer(question);
  ASSERT_TRUE(Option()->ActiveSelf());
  Click("TitleUI/Option/Panel/CloseButton");
  EXPECT_FALSE(Option()->ActiveSelf());
  EXPECT_FALSE(Gate()->ActiveSelf());
}

struct GateCase {
  const char* name;
  bool cancel;
  int wrongButton;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class WrongGateTest : public GameModeTitleTest, public testing::WithParamInterface<GateCase> {};

TEST_P(WrongGateTest, KeepsTheMenuClosedAndAsksANewQuestionNextTime) {
  OpenTitle();
  PressOptionButton();
  if (GetParam().cancel) {
    Click("TitleUI/ChildLock/Panel/CancelButton");
  } else {
    Answer(GetParam().wrongButton);
  }
  EXPECT_FALSE(Option()->ActiveSelf());
  EXPECT_FALSE(Gate()->ActiveSelf());
  // A later right click on the closed gate's button does not open the menu.
  Answer(question);
  EXPECT_FALSE(Option()->ActiveSelf());
  // The right answer clicked on the closed gate adds no second event, and the one there says the
  // gate was not passed.
  ASSERT_EQ(EventsOf("gate_close").size(), 1u);
  EXPECT_FALSE(std::get<bool>(EventsOf("gate_close").front()->fields.at("passed")));

  // Changed while the gate is closed; the next opening must pick afresh and accept button 1, which
  // was wrong for the question before.
  question = 1;
  PressOptionButton();
  EXPECT_EQ(gate->CurrentQuestion(), 1);
  Answer(1);
  EXPECT_TRUE(Option()->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Gate, WrongGateTest,
                         testing::Values(GateCase{"Cancel", true, 0},
                                         GateCase{"WrongFirst", false, 0},
                                         GateCase{"WrongLast", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameModeTitleTest, TheTermsFromTheMenuOnlyHaveTheWayBack) {
  OpenTitle();
  mode->OpenTermsOfService();
  ASSERT_TRUE(StepUntil([this] { return IsLoaded(GameModeTitle::kTermsScene); }));
  const std::string window = GameModeTitle::kTermsScene;
  EXPECT_FALSE(Object(window + "/Panel/AgreementButton")->ActiveSelf());
  EXPECT_TRUE(Object(window + "/Panel/ReturnButton")->ActiveSelf());
  Click(window + "/Panel/ReturnButton");
  ASSERT_TRUE(StepUntil([this] { return !IsLoaded(GameModeTitle::kTermsScene); }));
  EXPECT_TRUE(IsActiveScene("Title"));
  EXPECT_EQ(Prefs().GetInt("Agreement", 0), 1);
}

TEST_F(GameModeTitleTest, EveryInformationWindowOpensAndClosesWithItsButton) {
  OpenTitle();
  // Each row holds how to open a window, its scene and the button that closes it. The delete
  // window is left through Cancel here, so the stored agreement and the title must come out
  // untouched.
  const struct {
    std::function<void(GameModeTitle&)> open;
    const char* scene;
    const char* button;
  } windows[] = {
      {[](GameModeTitle& title) { title.OpenPrivacyPolicy(); }, GameModeTitle::kPrivacyScene,
       "ReturnButton"},
      {[](GameModeTitle& title) { title.OpenCommercialCode(); },
       GameModeTitle::kCommercialCodeScene, "ReturnButton"},
      {[](GameModeTitle& title) { title.OpenDataDeleteWindow(); }, GameModeTitle::kDataDeleteScene,
       "CancelButton"},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.scene);
    window.open(*mode);
    ASSERT_TRUE(StepUntil([&] { return IsLoaded(window.scene); }));
    Click(std::string(window.scene) + "/Panel/" + window.button);
    ASSERT_TRUE(StepUntil([&] { return !IsLoaded(window.scene); }));
  }
  EXPECT_EQ(Prefs().GetInt("Agreement", 0), 1);
  EXPECT_TRUE(IsActiveScene("Title"));
}

TEST_F(GameModeTitleTest, TheDataResetKeepsTheTermsAndTheRecordingsAndStartsFromTheFirstStage) {
  // The clear, heart and like keys carry a stage or story number in their names, so a reset that
  // knew only fixed names would leave them behind.
  Prefs().SetInt("LastStage", 205);
  Prefs().SetInt("NextStage", 206);
  Prefs().SetInt("ClearNormal000205", 1);
  Prefs().SetInt("TenderHeart0002", 4);
  Prefs().SetInt("LikePoint0002", 9);
  const std::filesystem::path recording = InputUtility::ReplayFilePath(205);
  // Any content will do, as the test only asks whether the file is still there.
  std::ofstream(recording) << "recorded";
  OpenTitle();
  mode->OpenDataDeleteWindow();
  ASSERT_TRUE(StepUntil([this] { return IsLoaded(GameModeTitle::kDataDeleteScene); }));
  Click(std::string(GameModeTitle::kDataDeleteScene) + "/Panel/DeleteButton");
  // Comparing the whole key list shows both that Agreement stayed and that nothing else did.
  EXPECT_EQ(Prefs().Keys(), std::vector<std::string>{"Agreement"});
  EXPECT_EQ(Prefs().GetInt("Agreement", 0), 1);
  EXPECT_TRUE(std::filesystem::exists(recording));
  // On disk too, so a killed game does not bring the progress back.
  engine::Preferences reread(temp_.Path() / engine::Preferences::kFileName);
  EXPECT_EQ(reread.Keys(), std::vector<std::string>{"Agreement"});
  ASSERT_TRUE(StepUntil([this] { return !IsLoaded(GameModeTitle::kDataDeleteScene); }));

  Click("TitleUI/TouchPanel");
  Steps(2);
  ASSERT_EQ(EventsOf("title_tap").size(), 1u);
  // With LastStage gone, the title treats the player as new.
  EXPECT_EQ(Text(*EventsOf("title_tap").front(), "next"), GameModeTitle::kFirstStage);
}

TEST_F(GameModeTitleTest, TheReviewButtonOpensTheStorePageOfTheSettings) {
  auto links = std::make_shared<std::vector<std::string>>();
  // Installed before any click, so the link goes into the list and no browser is opened.
  world.Service<engine::UrlOpener>().SetBackend(std::make_unique<LinkCatcher>(links));
  OpenTitle();
  PressOptionButton();
  // The review button sits in the option menu, so the gate has to be passed first.
  Answer(question);
  Click("TitleUI/Option/Panel/ReviewButton");
  const std::string expected = "https://play.google.com/store/apps/details?id=io.railbook.game";
  EXPECT_EQ(*links, std::vector<std::string>{expected});
  ASSERT_EQ(EventsOf("store_link").size(), 1u);
  EXPECT_EQ(Text(*EventsOf("store_link").front(), "url"), expected);
  EXPECT_TRUE(std::get<bool>(EventsOf("store_link").front()->fields.at("opened")));
}

}  // namespace
}  // namespace game
