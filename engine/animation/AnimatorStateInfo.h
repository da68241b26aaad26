#pragma once

#include <string>
#include <string_view>

namespace engine {

// What an animator layer is playing. normalizedTime counts whole runs in its integer
// part: it keeps growing for a looping state (2.25 = a quarter into the third loop)
// and passes 1 for a non-looping state that holds its last pose.
struct AnimatorStateInfo {
  std::string name;  // empty when the animator has no controller
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds
  bool loop = false;
  float speed = 1.0f;

  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
