#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorState.h"
#include "engine/animation/AnimatorTransition.h"

namespace engine {

// One state machine of a controller. Later layers write over earlier ones.
struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the state's own
  int defaultState = 0;

  int FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
      if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
  }
};

}  // namespace engine
