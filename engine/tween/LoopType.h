#pragma once

namespace engine {

// How a looping tween begins its next loop.
enum class LoopType {
  Restart,      // jumps back to the start value
  Yoyo,         // plays backwards on every second loop
  Incremental,  // each loop goes on from where the last one ended
};

}  // namespace engine
