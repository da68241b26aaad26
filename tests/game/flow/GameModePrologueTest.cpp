/*
 * Tests the prologue stage, where a timeline and the child take turns: timeline marks call the
 * mode to show the next text or to wait for a move or a coupling, and the mode pauses the timeline
 * until that happens. Open builds the scene and returns once the title card is out. Most tests use
 * an idle timeline and call the mode directly, while the last two let a timeline make the calls.
 * TypewriterLine, which types the lines, is also tested by itself.
 */
#include "game/flow/GameModePrologue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/timeline/TimelinePlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "game/story/TypewriterLine.h"
#include "support/CaseName.h"
#include "tests/game/flow/StoryStageTestSupport.h"

namespace game {
namespace {

using engine::TimelinePlayer;
using story_test::StoryStage;

// Builds the JSON for one timeline call. The argument is pasted in as it is, so it must be valid
// JSON: "false" becomes the boolean false, and a string would have to bring its own quotes. When
// it is empty the key is left out.
std::string Call(const std::string& method, const std::string& argument = "") {
  return R"({"ref": "GameMode", "component": "GameModePrologue", "method": ")" + method + "\"" +
         (argument.empty() ? "" : R"(, "argument": )" + argument) + "}";
}

// A timeline that plays on without reaching anything during a test.
const std::string kIdleTimeline =
    R"({"tracks": [{"name": "Marks", "type": "event", "clips": [{"start": 1000, "call": )" +
    Call("NextSequence") + "}]}]}";
// Marks for a title card and two lines, the last one after the child's coupling.
const std::string kPlayTimeline =
    R"({"tracks": [{"name": "Marks", "type": "event", "clips": [
      {"start": 1, "call": )" +
    Call("NextSequence") + R"(},
      {"start": 2, "call": )" +
    Call("NextSequence") + R"(},
      {"start": 2.5, "call": )" +
    Call("WaitMainCharacterConnect", "false") + R"(},
      {"start": 3, "call": )" +
    Call("NextSequence") + "}]}]}";

// Takes the name of a timeline asset, not its JSON. The order of textIds matters: the first goes
// to the title card and the next two are the lines, one for each NextSequence. The red car stands
// at x = 9.5, to the right of the main train, for the hero to run into.
std::string Scene(const std::string& timeline) {
  return R"({"objects": [
  {"name": "GameMode", "components": [{"type": "GameModePrologue", "fields": {
    "textIds": ["Title", "Short", "Twenty"],
    "textUI": {"ref": "Canvas/Text"}, "textCenterUI": {"ref": "Canvas/Title"},
    "mainCharacter": {"ref": "TrainMain/TrainMain_Right", "component": "Train"},
    "collision": {"ref": "Collision"},
    "timeline": {"ref": "Director", "component": "TimelinePlayer"}}}]},
  {"name": "Director", "components": [{"type": "TimelinePlayer", "fields": {"timeline": ")" +
         timeline + R"("}}]},
  {"name": "Collision"},
  {"prefab": "TrainMain", "name": "TrainMain", "transform": {"position": [3, 0, 0.4]}},
  {"prefab": "Red_Car", "name": "TrainRed_Car", "transform": {"position": [9.5, 0, 0.4]}},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Text", "components": [{"type": "RichText"}, {"type": "RubyTextPro"}]},
    {"name": "Title", "components": [
      {"type": "RichText"}, {"type": "RubyTextPro"}, {"type": "CanvasGroup"}]}]}
]})";
}

class GameModePrologueTest : public testing::Test {
 protected:
  // The files and assets are registered before a test calls Open, since the scene refers to its
  // timeline by asset name.
  GameModePrologueTest() {
    story.AddFile("Tests/Idle.timeline.json", kIdleTimeline);
    story.AddFile("Tests/Play.timeline.json", kPlayTimeline);
    story.AddAsset({"IdleTimeline", "timeline", "Tests/Idle.timeline.json", {}, {}});
    story.AddAsset({"PlayTimeline", "timeline", "Tests/Play.timeline.json", {}, {}});
  }

  // A failed ASSERT in here leaves Open but not the test that called it. On success the title card
  // has been announced, so NextSequence may follow.
  void Open(const std::string& timeline = "IdleTimeline") {
    story.Open(Scene(timeline));
    story.stage.AddPlayerController();
    auto& world = story.stage.world;
    mode = world.FindObjectOfType<GameModePrologue>();
    ASSERT_NE(mode, nullptr);
    director = world.Find("Director")->GetComponent<TimelinePlayer>();
    collision = FindAny("Collision");
    // The main character is a child inside the TrainMain prefab, so it is reached through the
    // root's transform.
    hero = world.Find("TrainMain")
               ->GetTransform()
               .Find("TrainMain_Right")
               ->GetGameObject()
               .GetComponent<Train>();
    red = world.Find("TrainRed_Car")->GetComponent<Train>();
    ASSERT_TRUE(story.StepUntil([this] { return !story.Events("title_card").empty(); }));
  }
  // Compares the roots of the active scene by name without asking whether they are active, which
  // matters for Collision, as the mode switches it off. Children are not searched, and null is
  // returned when no root matches.
  engine::GameObject* FindAny(const std::string& name) {
    for (engine::GameObject* root : story.stage.world.ActiveScene().RootObjects()) {
      if (root->Name() == name) return root;
    }
    return nullptr;
  }
  bool ModeHoldsTouches() const {
    const auto& holders = InputUtility::Get()->ExclusiveObjects();
    // The last holder in the list is the one that counts, so the mode must be at the back and not
    // merely somewhere in the list.
    return !holders.empty() && holders.back().Get() == &mode->GetGameObject();
  }
  // The child drags the main character to the right along the rails.
  void DragHeroRight(float distance) {
    const engine::Vector3 from = hero->GetTransform().Position();
    // The distance is split into moves of 0.25, so 9.0 becomes 36 moves. The cast cuts off a
    // remainder: use multiples of 0.25.
    story.stage.Drag(from, {0.25f, 0.0f, 0.0f}, static_cast<int>(distance / 0.25f));
  }
  // Walks the hero's chain and counts its cars, leaving out null entries.
  int ChainOfHero() const {
    int count = 0;
    for (Train* car : hero->GetEnumerator()) count += car ? 1 : 0;
    return count;
  }

  StoryStage story{"000000_Story"};
  GameModePrologue* mode = nullptr;
  TimelinePlayer* director = nullptr;
  engine::GameObject* collision = nullptr;
  Train* hero = nullptr;
  Train* red = nullptr;
};

TEST(TypewriterLineTest, TwentyPlainCharactersTypeInTwoPointSixSeconds) {
  // 2.6 s for 20 characters comes to 0.13 s each.
  EXPECT_FLOAT_EQ(TypewriterLine::Seconds("あいうえおかきくけこさしすせそたちつてと"), 2.6f);
  // Ruby readings and tags do not type.
  EXPECT_EQ(TypewriterLine::PlainText("<b>[汽車:きしゃ]</b>が きた"), "汽車が きた");
  // Unlike PlainText this keeps the tags and drops just the reading, so the result can still be
  // shown as rich text.
  EXPECT_EQ(TypewriterLine::WithoutRuby("<b>[汽車:きしゃ]</b>が"), "<b>汽車</b>が");
}

TEST(TypewriterLineTest, TypesTheTableTextLinearlyOnTheTextObject) {
  engine::World world;
  engine::GameObject& line = world.CreateGameObject("Text");
  auto& text = line.AddComponent<engine::RichText>();
  // Without a text table the id stands for its text.
  engine::TweenPtr typing = TypewriterLine::Play("あいうえおかきくけこさしすせそたちつてと", line);
  ASSERT_NE(typing, nullptr);
  EXPECT_FLOAT_EQ(typing->Duration(), 2.6f);
  EXPECT_EQ(typing->GetEase(), engine::Ease::Linear);
  // Play hides the whole text at once, before the tween has been updated, so the full line does
  // not flash up first.
  EXPECT_EQ(text.VisibleCharacterCount(), 0);
  typing->Complete();
  EXPECT_EQ(text.VisibleCharacterCount(), 20);
}

TEST_F(GameModePrologueTest, ALineOfTwentyCharactersTypesOutOverTwoPointSixSeconds) {
  Open();
  engine::RichText* text = story.stage.world.Find("Canvas")
                               ->GetTransform()
                               .Find("Text")
                               ->GetGameObject()
                               .GetComponent<engine::RichText>();
  // The lines come in the order of textIds, so "Short" has to be played before the line of twenty
  // can be reached.
  mode->NextSequence();
  ASSERT_TRUE(story.StepUntil([this] { return story.Events("story_line").size() == 1; }));
  story.StepSeconds(3.0f);  // "Short", then the pause after it
  mode->NextSequence();
  ASSERT_TRUE(story.StepUntil([this] { return story.Events("story_line").size() == 2; }));
  // At 30 frames a second the line's first frame typed already: half of it after 1.3 s,
  // not all of it after 2.5 s, all 20 characters after 2.6 s.
  story.stage.Step(38);
  EXPECT_NEAR(text->VisibleCharacterCount(), 10, 1);
  story.stage.Step(36);
  EXPECT_LT(text->VisibleCharacterCount(), 20);
  story.stage.Step(3);
  EXPECT_EQ(text->VisibleCharacterCount(), 20);
}

TEST_F(GameModePrologueTest, TheTitleCardFadesInHoldsAndFadesOut) {
  Open();
  auto* card = FindAny("Canvas")
                   ->GetTransform()
                   .Find("Title")
                   ->GetGameObject()
                   .GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(card->GetGameObject().GetComponent<engine::RichText>()->GetText(), "ちいさな 汽車");
  EXPECT_LT(card->Alpha(), 0.1f);
  // Half of a 1.5 s fade: cubic ease-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875, where a linear fade
  // would be at 0.5.
  story.StepSeconds(0.75f);
  // Cubic ease-out: far more than half way at half the time.
  EXPECT_GT(card->Alpha(), 0.8f);
  story.StepSeconds(0.8f);
  EXPECT_FLOAT_EQ(card->Alpha(), 1.0f);
  // About 4.45 s in all, just before the fade-out begins, so the card must still be at full
  // strength.
  story.StepSeconds(2.9f);
  EXPECT_FLOAT_EQ(card->Alpha(), 1.0f);
  // About half way through the fade-out: ease-in has taken 0.125 away, which again leaves 0.875.
  story.StepSeconds(0.75f);
  // Cubic ease-in: little gone at half the time.
  EXPECT_GT(card->Alpha(), 0.8f);
  story.StepSeconds(0.8f);
  EXPECT_FLOAT_EQ(card->Alpha(), 0.0f);
}

TEST_F(GameModePrologueTest, EachLineWaitsForItsMark) {
  Open();
  story.StepSeconds(5.0f);
  EXPECT_TRUE(story.Events("story_line").empty());
  mode->NextSequence();
  // Another five seconds bring no second line, so one call stands for exactly one line, however
  // long the timeline lets it wait.
  story.StepSeconds(5.0f);
  EXPECT_EQ(story.Events("story_line"),
            std::vector<std::string>{"story_line id=Short text=山へ いこう"});
  mode->NextSequence();
  story.stage.Step();
  EXPECT_EQ(story.Events("story_line").size(), 2u);
}

TEST_F(GameModePrologueTest, UntilTheTimelineAsksTheModeHoldsTheTouches) {
  Open();
  EXPECT_TRUE(ModeHoldsTouches());
  EXPECT_FALSE(collision->ActiveSelf());
  const float before = hero->GetTransform().Position().x;
  // The mode still holds the touches, so this drag must leave the hero exactly where it was.
  DragHeroRight(2.0f);
  EXPECT_FLOAT_EQ(hero->GetTransform().Position().x, before);
}

TEST_F(GameModePrologueTest, WaitingForAMoveGivesTheChildTheTrainsUntilTheMark) {
  Open();
  // The 5.0 is a position on x, not a distance: after a drag of 1 the timeline still waits, and 3
  // more take the hero beyond x = 5.
  mode->WaitMainCharacterMove(5.0f);
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  EXPECT_FALSE(ModeHoldsTouches());
  EXPECT_TRUE(collision->ActiveSelf());
  DragHeroRight(1.0f);
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  DragHeroRight(3.0f);
  EXPECT_GT(hero->GetTransform().Position().x, 5.0f);
  // Reaching the mark undoes all that the wait set up: the timeline plays, the mode takes the
  // touches back and Collision is switched off.
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Playing);
  EXPECT_TRUE(ModeHoldsTouches());
  EXPECT_FALSE(collision->ActiveSelf());
}

// One way of waiting for a coupling; isContinuInput says whether the child keeps the trains
// afterwards.
struct ConnectCase {
  const char* name;
  bool isContinuInput;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

// Reuses the fixture with a parameter. WithParamInterface adds the parameter alone, while
// TestWithParam would bring in a second testing::Test base.
class PrologueConnectTest : public GameModePrologueTest,
                            public testing::WithParamInterface<ConnectCase> {};

TEST_P(PrologueConnectTest, ACouplingResumesTheTimelineAndContinuInputKeepsTheChildInControl) {
  Open();
  const bool keep = GetParam().isContinuInput;
  mode->WaitMainCharacterConnect(keep);
  // The count is taken before the drag because the hero may already have cars coupled to it; what
  // matters is that the chain grows.
  const int before = ChainOfHero();
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  DragHeroRight(9.0f);
  // Without a coupling the checks below would prove nothing, so the test stops here.
  ASSERT_GT(ChainOfHero(), before);
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Playing);
  EXPECT_EQ(collision->ActiveSelf(), keep);
  EXPECT_EQ(ModeHoldsTouches(), !keep);
  // With the touches the child still moves the trains while the timeline goes on.
  const float at = hero->GetTransform().Position().x;
  story.stage.Drag(hero->GetTransform().Position(), {-0.25f, 0.0f, 0.0f}, 8);
  // Eight moves of 0.25 ask for 2 to the left. With the touches kept the hero must follow by more
  // than 0.5; without them the comparison must be false.
  EXPECT_EQ(hero->GetTransform().Position().x < at - 0.5f, keep);
}

INSTANTIATE_TEST_SUITE_P(Input, PrologueConnectTest,
                         testing::Values(ConnectCase{"ContinuInput", true},
                                         ConnectCase{"TakenBack", false}),
                         ::test::ByName);

TEST_F(GameModePrologueTest, TheTimelinePlaysTheLinesThenTheStageSavesAndGoesOn) {
  Open("PlayTimeline");
  // Dragging has to wait for this event, as the mode holds the touches until the timeline reaches
  // its mark at 2.5 s.
  ASSERT_TRUE(story.StepUntil([this] { return !story.Events("prologue_wait").empty(); }));
  // The coupling lets the timeline run on to its mark at 3 s, which calls for the second line.
  DragHeroRight(9.0f);
  ASSERT_TRUE(story.StepUntil([this] { return story.Loaded("000001_Puzzle"); }));
  EXPECT_EQ(story.Events("story_line"),
            (std::vector<std::string>{
                "story_line id=Short text=山へ いこう",
                "story_line id=Twenty text=あいうえおかきくけこさしすせそたちつてと"}));
  // The default of -1 tells a key that was not written from the 0 saved for this stage.
  EXPECT_EQ(story.Pref("LastStage", -1), 0);
  EXPECT_EQ(story.Pref("NextStage", 0), 1);
  EXPECT_EQ(story.Events("analytics"), std::vector<std::string>{"analytics event=ClearPrologue"});
}

TEST_F(GameModePrologueTest, AReplaySavesNothingAndSendsNoEvent) {
  // A static flag, set before Open so that it already holds when the mode is created.
  GameModeBase::ReplayMode = true;
  engine::ScopedLogCapture quiet;  // there is no recording to replay: the stage runs live
  Open("PlayTimeline");
  ASSERT_TRUE(story.StepUntil([this] { return !story.Events("prologue_wait").empty(); }));
  DragHeroRight(9.0f);
  ASSERT_TRUE(story.StepUntil([this] { return story.Loaded("000001_Puzzle"); }));
  EXPECT_EQ(story.Events("story_line").size(), 2u);
  // Getting the default back shows that nothing was stored, although both lines played and the
  // next stage was loaded.
  EXPECT_EQ(story.Pref("LastStage", -1), -1);
  EXPECT_TRUE(story.Events("analytics").empty());
}

}  // namespace
}  // namespace game
