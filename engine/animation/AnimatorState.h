#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventData.h"
#include "engine/animation/AnimatorTransition.h"

namespace engine {

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  float speed = 1.0f;
  int speedParameter = -1;  // a float parameter that multiplies the speed, or -1
  int next = -1;            // where a non-looping state goes at its end, or -1 to hold
  std::optional<AnimationClip> clip;
  std::vector<AnimationEventData> events;  // in time order
  std::vector<AnimatorTransition> transitions;
};

}  // namespace engine
