#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine::tween_test {

using Journal = std::vector<std::string>;

// "<what>@<frame>", to see in which frame something happened.
inline void Note(Journal& journal, const std::string& what) {
  journal.push_back(what + "@" + std::to_string(World::Current().GetTime().frameCount));
}

// Runs given code in its Update or LateUpdate, to make tweens at a chosen stage.
class Probe : public Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLate) onLate();
  }
};

// For Pointwise: two floats within 1e-4.
MATCHER(Near, "") { return std::abs(std::get<0>(arg) - std::get<1>(arg)) < 1e-4f; }

inline void StepFrames(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Step();
}

// The value after each of `frames` frames.
template <class T>
std::vector<T> Trace(World& world, int frames, const T& value) {
  std::vector<T> out;
  for (int i = 0; i < frames; ++i) {
    world.Step();
    out.push_back(value);
  }
  return out;
}

}  // namespace engine::tween_test
