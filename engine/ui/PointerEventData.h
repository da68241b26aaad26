#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// One finger's event as the UI hands it to a selectable.
struct PointerEventData {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 pressPosition;  // where the finger landed
  Vector2 delta{};        // moved since the previous drag event (drags only)
};

}  // namespace engine
