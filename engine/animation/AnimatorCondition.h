#pragma once

namespace engine {

enum class AnimatorConditionMode {
  Trigger,    // the trigger is set (and is consumed when the transition is taken)
  If,         // the bool is true
  IfNot,      // the bool is false
  Equals,     // int equals
  NotEquals,  // int differs
  Greater,    // int or float is greater than the threshold
  Less,       // int or float is less than the threshold
};

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
  float threshold = 0.0f;  // floats
  int intThreshold = 0;    // ints
};

}  // namespace engine
