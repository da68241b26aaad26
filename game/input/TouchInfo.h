#pragma once

#include <cstdint>

namespace game {

// Touch phase as the game reads it. The first five are the device's own phase numbers,
// so a live phase passes through unchanged.
enum class TouchInfo : std::int32_t {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4,
  None = 99,
};

// The finger has left the screen: lifted, or taken by the system. Either ends what the
// touch was doing; only a lift flicks.
constexpr bool IsLifted(TouchInfo phase) {
  return phase == TouchInfo::Ended || phase == TouchInfo::Canceled;
}

// Which way the main-character train faces.
enum class FaceDirection : std::int32_t { Left = 0, Right = 1 };

}  // namespace game
