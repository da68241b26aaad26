#pragma once

#include <vector>

namespace game {

// How the book shows each stage button when the menu opens, from the stored progress.
// Story stages are stamped by being passed, puzzle stages only by a clear in normal
// mode; each new stamp animates half a second after the one before, in stage order.
struct StampProgress {
  int lastStage = -1;     // "LastStage"
  int stampedStage = -1;  // "StampedStage" as it was before this opening
  int stampedNext = 0;    // "StampedNext" after this opening
};

struct StampButton {
  int stageNo = 0;
  bool isStory = false;
  bool clearedNormal = false;  // "ClearNormal" + stage is set
  bool newClear = false;       // first cleared in normal mode since the last menu
};

struct StampLook {
  enum class Kind { Plain, StampAtOnce, StampAnimated, Next, Locked };
  Kind kind = Kind::Plain;
  float seconds = 0.0f;  // when an animated stamp plays, after the menu opened
};

// The looks in the order of `buttons`, which must be sorted by stage number.
std::vector<StampLook> PlanStamps(const StampProgress& progress,
                                  const std::vector<StampButton>& buttons);

}  // namespace game
