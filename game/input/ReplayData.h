#pragma once

#include <cstdint>

namespace game {

// One recorded touch sample: what finger `touchIndex` did on recording frame `frame`.
struct ReplayData {
  uint16_t frame = 0;      // recording frame, 1 for the first frame; wraps at 16 bits
  uint8_t touchIndex = 0;  // finger id, 0 to 3
  uint8_t touchType = 0;   // TouchInfo value, never None
  float positionX = 0.0f;  // screen pixels, origin bottom left
  float positionY = 0.0f;

  bool operator==(const ReplayData&) const = default;
};

}  // namespace game
