#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// The parental gate in front of the grown-ups' option menu: a division question with four
// numeral answers. Its own buttons close it (scene content).
class ChildLockWindow : public engine::Component {
 public:
  static constexpr int kQuestionCount = 4;
  static constexpr int kChoiceCount = 4;
  // Per question: the question, then its choices. The answer of question k is choice k.
  static const std::array<std::string, kQuestionCount*(1 + kChoiceCount)> QuestionList;

  // Picks the question index, 0 to kQuestionCount - 1; uniformly at random unless set.
  using QuestionPicker = std::function<int()>;

  ChildLockWindow() { UnlockButton.reserve(kChoiceCount); }

  // Opens the gate with a new question. Delivers the right button's number once if the
  // first answer is right; a wrong first answer or the cancel button ends it empty.
  engine::rx::Observable<int> OpenChildLockWindow();

  void SetQuestionPicker(QuestionPicker picker) { picker_ = std::move(picker); }
  // The picker of every gate without its own (empty: at random); headless runs set a
  // seeded one so that a run repeats. Hands back the previous one.
  static QuestionPicker SetDefaultQuestionPicker(QuestionPicker picker);
  // The question shown by the last opening, -1 before.
  int CurrentQuestion() const { return currentQuestion_; }

  engine::Ref<engine::Text> QuestionText;
  std::vector<engine::Ref<engine::Button>> UnlockButton;
  engine::Ref<engine::Button> CanselButton;

  std::string TypeName() const override { return "ChildLockWindow"; }
  static void Describe(engine::ComponentType<ChildLockWindow>& type);

 private:
  int PickQuestion() const;

  QuestionPicker picker_;
  int currentQuestion_ = -1;
};

}  // namespace game
