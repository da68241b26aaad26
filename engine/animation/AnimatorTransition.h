#pragma once

#include <vector>

#include "engine/animation/AnimatorCondition.h"

namespace engine {

// A move to another state of the same layer, taken when all its conditions hold.
struct AnimatorTransition {
  int target = 0;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
};

}  // namespace engine
