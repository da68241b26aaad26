/*
 * Walks the buttons once and gives each the look of the first case that fits, while one running
 * clock spaces out the animated stamps.
 */
#include "game/menu/StampPlan.h"

namespace game {

std::vector<StampLook> PlanStamps(const StampProgress& progress,
                                  const std::vector<StampButton>& buttons) {
  constexpr float kStampInterval = 0.5f;
  std::vector<StampLook> looks;
  looks.reserve(buttons.size());
  float stampTime = 0.0f;
  for (const StampButton& button : buttons) {
    const int no = button.stageNo;
    StampLook look;
    if (button.clearedNormal && button.newClear) {
      stampTime += kStampInterval;
      look = {StampLook::Kind::StampAnimated, stampTime};
    } else if ((button.isStory || button.clearedNormal) && no <= progress.stampedStage) {
      look.kind = StampLook::Kind::StampAtOnce;
    } else if ((!button.isStory && !button.clearedNormal) || no > progress.lastStage) {
      if (no == progress.stampedNext) {
        look.kind = StampLook::Kind::Next;
      } else if (no > progress.stampedNext) {
        look.kind = StampLook::Kind::Locked;
      }
    } else {
      // Left here are story or cleared stages above stampedStage and up to lastStage. The clock
      // moves before it is read, so two animated stamps play at 0.5 and 1.0.
      stampTime += kStampInterval;
      look = {StampLook::Kind::StampAnimated, stampTime};
    }
    looks.push_back(look);
  }
  return looks;
}

}  // namespace game
