#pragma once

#include <string>

namespace engine {

// An animation event: at `time` seconds into its state, the function `functionName` is
// called on the receivers of the animator's object with the given arguments.
struct AnimationEventData {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stateName;  // the state it belongs to
};

}  // namespace engine
