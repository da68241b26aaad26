#pragma once

#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
};

// Keyframes in time order, read with linear interpolation; before the first key and
// after the last one the curve holds that key's value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
