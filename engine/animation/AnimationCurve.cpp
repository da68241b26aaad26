#include "engine/animation/AnimationCurve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the one before it exists because of the checks above.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  return a.value + (b.value - a.value) * ((time - a.time) / span);
}

}  // namespace engine
