#pragma once

#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Vector3.h"

namespace app {

// The bench's fixed play, the same for every stage: from frame kFirstFrame on, every
// kPeriod frames finger 0 grabs the next car that can move (its chain has a manipulator;
// every car when none can), in creation order, round robin, where it stands, and drags it
// kReach units along the world x axis, right on the first round of those cars and left
// on the next. Every other drag lets go while still moving, so that
// the chain coasts. Touches are placed through the main camera of the frame.
class BenchDrive {
 public:
  static constexpr int kFirstFrame = 5;
  static constexpr int kPeriod = 30;
  static constexpr int kDragFrames = 15;  // Began to the last Moved
  static constexpr int kHold = 3;         // Stationary frames before a slow release
  static constexpr float kReach = 3.0f;

  // The touches of `frame` (frames counted from 1, each asked for once, in order).
  std::vector<engine::Touch> TouchesAt(engine::World& world, int frame);
  // Drags begun so far.
  int Drags() const { return drags_; }

 private:
  struct Drag {
    int start = 0;
    int hold = 0;
    engine::Vector3 from;
    engine::Vector3 to;
  };

  std::optional<Drag> drag_;
  int drags_ = 0;
};

}  // namespace app
