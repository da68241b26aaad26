/*
 * Opens a child lock window on a chosen question, taps its buttons through the touch device and
 * records what the returned stream delivers. A right answer yields the index of the question, not
 * the quotient, and then completes; a wrong answer or a cancel completes without a value. The
 * picker is replaced before each opening so that the question is known, and a separate test checks
 * the question table, on whose layout the other tests rely.
 */
#include "game/ui/ChildLockWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace game {
namespace {

using engine::Vector2;

constexpr float kScreenW = 1280.0f;
constexpr float kScreenH = 720.0f;

class ChildLockWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Canvas& canvas = engine::test::MakePixelCanvas(world, 1280, 720);
    engine::GameObject& gate =
        engine::test::MakeBox(canvas.GetGameObject(), "ChildLock", {}, {kScreenW, kScreenH})
            .GetGameObject();
    // The window starts hidden and is wired up while inactive; opening it is what must make it
    // active.
    gate.SetActive(false);
    window = &gate.AddComponent<ChildLockWindow>();
    window->QuestionText =
        engine::Ref<engine::Text>(engine::test::MakeBox(gate, "Question", {0, 200}, {400, 80})
                                      .GetGameObject()
                                      .AddComponent<engine::Text>());
    for (int j = 0; j < ChildLockWindow::kChoiceCount; ++j) {
      engine::Button& button = MakeButton(gate, ButtonCenter(j));
      engine::test::MakeBox(button.GetGameObject(), "Label", {}, {80, 40})
          .GetGameObject()
          .AddComponent<engine::Text>();
      window->UnlockButton.emplace_back(button);
    }
    window->CanselButton = engine::Ref<engine::Button>(MakeButton(gate, kCancelCenter));
  }

  engine::Button& MakeButton(engine::GameObject& parent, Vector2 screenCenter) {
    // Boxes are placed relative to the middle of their parent while touches use screen pixels. The
    // first answer button, at (200, 300), therefore gets the offset (-440, -60).
    const Vector2 fromCentre = screenCenter - Vector2{kScreenW / 2, kScreenH / 2};
    engine::GameObject& go =
        engine::test::MakeBox(parent, "Button", fromCentre, {100, 100}).GetGameObject();
    go.AddComponent<engine::Image>();
    return go.AddComponent<engine::Button>();
  }

  // The centres lie 250 apart and the buttons are 100 wide, so a tap on one cannot hit its
  // neighbour: x is 200, 450, 700 and 950.
  static Vector2 ButtonCenter(int j) { return {200.0f + 250.0f * static_cast<float>(j), 300.0f}; }
  static constexpr Vector2 kCancelCenter{1200.0f, 650.0f};

  // Press and release get a step each, so that the button sees them in separate frames.
  void Tap(Vector2 at) {
    touch.Press(0, at);
    world.Step();
    touch.Release(0);
    world.Step();
  }

  struct Outcome {
    std::vector<int> values;
    bool completed = false;
  };
  // The result is shared between the list and the stream's callbacks. The reference returned here
  // stays valid when a later opening makes the list grow, because only the pointers move, and a
  // late callback still has somewhere to write.
  Outcome& Open(int question) {
    window->SetQuestionPicker([question] { return question; });
    auto outcome = std::make_shared<Outcome>();
    outcomes.push_back(outcome);
    window->OpenChildLockWindow().Subscribe(
        [outcome](const int& v) { outcome->values.push_back(v); },
        [outcome] { outcome->completed = true; });
    world.Step();
    return *outcome;
  }

  std::string Label(int j) const {
    return window->UnlockButton[static_cast<size_t>(j)]
        ->GetGameObject()
        .GetComponentInChildren<engine::Text>()
        ->GetText();
  }

  engine::World world;
  engine::TouchDevice& touch = world.Service<engine::TouchDevice>();
  ChildLockWindow* window = nullptr;
  std::vector<std::shared_ptr<Outcome>> outcomes;
};

TEST(ChildLockWindowQuestions, EveryQuestionIsAWholeDivisionWhoseAnswerSitsAtItsOwnPosition) {
  const std::regex form(R"(^([1-9][0-9]) ÷ ([1-9][0-9]?) =$)");
  for (int k = 0; k < ChildLockWindow::kQuestionCount; ++k) {
    SCOPED_TRACE("question " + std::to_string(k));
    // A question takes five entries, its text followed by four choices. Question 2 starts at entry
    // 10 and has its choices at 11 to 14, with the right one at 13.
    const size_t base = static_cast<size_t>(k * (1 + ChildLockWindow::kChoiceCount));
    std::smatch m;
    const std::string& question = ChildLockWindow::QuestionList[base];
    // The match must be asserted before the numbers are read: the pattern guarantees digits for
    // the conversions and a divisor that is not zero.
    ASSERT_TRUE(std::regex_match(question, m, form)) << question;
    const int dividend = std::stoi(m[1]);
    const int divisor = std::stoi(m[2]);
    ASSERT_EQ(dividend % divisor, 0);
    const int quotient = dividend / divisor;
    for (int c = 0; c < ChildLockWindow::kChoiceCount; ++c) {
      const std::string& choice = ChildLockWindow::QuestionList[base + 1 + static_cast<size_t>(c)];
      ASSERT_TRUE(std::regex_match(choice, std::regex("^[0-9]$"))) << choice;
      // The quotient must stand at the question's own index and nowhere else, so that exactly one
      // button is right.
      if (c == k)
        EXPECT_EQ(std::stoi(choice), quotient);
      else
        EXPECT_NE(std::stoi(choice), quotient);
    }
  }
}

// The parameter is both the index of the question and the index of its right button.
class ChildLockWindowPerQuestion : public ChildLockWindowTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(ChildLockWindowPerQuestion, OpeningShowsTheQuestionAndItsChoices) {
  const int k = GetParam();
  Open(k);
  // The 5 here and the 4 below repeat the table's layout as plain numbers, so they must change
  // together with the number of choices.
  const size_t base = static_cast<size_t>(k * 5);
  EXPECT_TRUE(window->GetGameObject().ActiveSelf());
  EXPECT_EQ(window->QuestionText->GetText(), ChildLockWindow::QuestionList[base]);
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(Label(j), ChildLockWindow::QuestionList[base + 1 + static_cast<size_t>(j)]);
}

TEST_P(ChildLockWindowPerQuestion, TheRightButtonDeliversItsNumberOnce) {
  const int k = GetParam();
  Outcome& outcome = Open(k);
  Tap(ButtonCenter(k));
  EXPECT_EQ(outcome.values, std::vector<int>{k});
  EXPECT_TRUE(outcome.completed);
  // A second tap on the right button must not add another value to the finished stream.
  Tap(ButtonCenter(k));
  EXPECT_EQ(outcome.values, std::vector<int>{k});
}

TEST_P(ChildLockWindowPerQuestion, AWrongFirstAnswerEndsEmptyAndLaterRightOnesCountForNothing) {
  const int k = GetParam();
  for (int wrong = 0; wrong < 4; ++wrong) {
    if (wrong == k) continue;
    SCOPED_TRACE("wrong button " + std::to_string(wrong));
    // The same window is opened anew for each wrong button, which also shows that an earlier wrong
    // answer does not carry over.
    Outcome& outcome = Open(k);
    Tap(ButtonCenter(wrong));
    EXPECT_TRUE(outcome.completed);
    Tap(ButtonCenter(k));
    EXPECT_TRUE(outcome.values.empty());
  }
}

// The upper end of the range is excluded, which gives the questions 0 to 3.
INSTANTIATE_TEST_SUITE_P(AllQuestions, ChildLockWindowPerQuestion, ::testing::Range(0, 4),
                         [](const auto& info) { return "Question" + std::to_string(info.param); });

TEST_F(ChildLockWindowTest, CancelEndsWithoutAValueAndLaterAnswersDeliverNothing) {
  Outcome& outcome = Open(2);
  Tap(kCancelCenter);
  EXPECT_TRUE(outcome.completed);
  Tap(ButtonCenter(2));
  EXPECT_TRUE(outcome.values.empty());
}

TEST_F(ChildLockWindowTest, ReopeningAsksTheNewQuestionAndOnlyTheNewStreamAnswers) {
  Outcome& first = Open(1);
  Tap(ButtonCenter(3));  // wrong for question 1
  // Button 3 was wrong a moment ago and is now right, so the tap below must be judged by the new
  // question. Entry 15 is the text of question 3, at 3 times 5.
  Outcome& second = Open(3);
  EXPECT_EQ(window->QuestionText->GetText(), ChildLockWindow::QuestionList[15]);
  Tap(ButtonCenter(3));
  EXPECT_TRUE(first.values.empty());
  EXPECT_EQ(second.values, std::vector<int>{3});
}

TEST_F(ChildLockWindowTest, AnOutOfRangePickFallsBackToTheFirstQuestion) {
  // The capture has to exist before the window opens, as the message is logged during the opening.
  engine::ScopedLogCapture log;
  Outcome& outcome = Open(7);
  EXPECT_EQ(window->CurrentQuestion(), 0);
  EXPECT_TRUE(log.Contains("question index 7"));
  Tap(ButtonCenter(0));
  // The value delivered is the index fallen back to, 0, and not the 7 that was picked.
  EXPECT_EQ(outcome.values, std::vector<int>{0});
}

}  // namespace
}  // namespace game
