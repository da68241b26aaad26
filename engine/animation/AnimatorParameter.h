#pragma once

#include <string>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A named value of an animator controller that transitions test and game code sets.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;  // bools; triggers always start cleared
};

}  // namespace engine
