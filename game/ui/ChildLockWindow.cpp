/*
 * Opening the gate shows the window, picks a question, writes its texts and returns a stream built
 * from the answer and cancel clicks. Nothing here hides the window again; the caller only learns
 * whether the first answer was right. Question and button share one numbering, which is what the
 * final comparison relies on.
 */
#include "game/ui/ChildLockWindow.h"

#include <random>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Unit.h"

namespace game {

const std::array<std::string, ChildLockWindow::kQuestionCount*(1 + ChildLockWindow::kChoiceCount)>
    ChildLockWindow::QuestionList = {
        "84 ÷ 12 =", "7", "6", "8", "9",  //
        "72 ÷ 9 =",  "6", "8", "7", "9",  //
        "96 ÷ 16 =", "5", "7", "6", "8",  //
        "54 ÷ 6 =",  "8", "7", "6", "9",  //
};

void ChildLockWindow::Describe(engine::ComponentType<ChildLockWindow>& type) {
  type.Field("QuestionText", &ChildLockWindow::QuestionText)
      .Field("UnlockButton", &ChildLockWindow::UnlockButton)
      .Field("CanselButton", &ChildLockWindow::CanselButton);
}

namespace {

// A function-local static is built at first use, so a picker can be set without depending on the
// order in which globals are initialised.
ChildLockWindow::QuestionPicker& DefaultPicker() {
  static ChildLockWindow::QuestionPicker picker;
  return picker;
}

}  // namespace

ChildLockWindow::QuestionPicker ChildLockWindow::SetDefaultQuestionPicker(QuestionPicker picker) {
  return std::exchange(DefaultPicker(), std::move(picker));
}

int ChildLockWindow::PickQuestion() const {
  int index;
  // The gate's own picker wins over the shared default, and random choice comes last. Whatever the
  // source, the range check below protects the index into QuestionList.
  if (picker_) {
    index = picker_();
  } else if (DefaultPicker()) {
    index = DefaultPicker()();
  } else {
    static std::mt19937 engine{std::random_device{}()};
    index = std::uniform_int_distribution<int>(0, kQuestionCount - 1)(engine);
  }
  if (index < 0 || index >= kQuestionCount) {
    engine::Log::Error("ChildLockWindow: question index " + std::to_string(index) +
                       " is outside 0 to " + std::to_string(kQuestionCount - 1));
    index = 0;
  }
  return index;
}

engine::rx::Observable<int> ChildLockWindow::OpenChildLockWindow() {
  GetGameObject().SetActive(true);
  const int question = PickQuestion();
  currentQuestion_ = question;
  // Each question takes five entries. Question 2 starts at 10 with "96 ÷ 16 ="; its choices are
  // entries 11 to 14, and choice 2 is entry 13, "6".
  const size_t base = static_cast<size_t>(question * (1 + kChoiceCount));
  if (QuestionText) QuestionText->SetText(QuestionList[base]);

  std::vector<engine::rx::Observable<int>> clicks;
  for (int j = 0; j < kChoiceCount; ++j) {
    engine::Button* button = j < static_cast<int>(UnlockButton.size())
                                 ? UnlockButton[static_cast<size_t>(j)].Get()
                                 : nullptr;
    if (!button) {
      engine::Log::Error("ChildLockWindow: answer button " + std::to_string(j) + " is missing");
      // The other buttons keep their numbers, so only the question whose answer sits on this one
      // becomes unanswerable.
      continue;
    }
    if (auto* label = button->GetGameObject().GetComponentInChildren<engine::Text>(true))
      label->SetText(QuestionList[base + 1 + static_cast<size_t>(j)]);
    clicks.push_back(
        button->OnClickAsObservable().Select([j](const engine::rx::Unit&) { return j; }));
  }

  const engine::rx::Observable<engine::rx::Unit> cancel =
      CanselButton ? CanselButton->OnClickAsObservable() : engine::rx::Never<engine::rx::Unit>();
  // First must come before Where: the first click ends the stream, right or wrong. The other way
  // round, wrong clicks would be dropped and the child could try each button in turn.
  return engine::rx::Merge(std::move(clicks))
      .TakeUntil(cancel)
      .First()
      .Where([question](const int& answer) { return answer == question; });
}

}  // namespace game
