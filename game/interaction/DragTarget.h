#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

// A road vehicle the player controller drags: it gets the finger's ground point on every
// drag step and decides itself how far it may follow.
class DragTarget : public engine::Component {
 public:
  virtual void DragMoveTo(int touchIndex, engine::Vector3 targetPos) = 0;
};

}  // namespace game
