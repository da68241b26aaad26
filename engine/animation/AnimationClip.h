#pragma once

#include <vector>

#include "engine/animation/AnimationCurve.h"

namespace engine {

struct AnimationTrack {
  int binding = 0;  // index into the controller's bindings
  AnimationCurve curve;
};

// The motion a state plays. An additive clip's values are offsets from the channel's
// rest value (what the channel held when the animator first bound it), so one clip
// fits models whose bones sit at different places.
struct AnimationClip {
  bool additive = false;
  std::vector<AnimationTrack> tracks;
};

}  // namespace engine
