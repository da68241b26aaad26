#pragma once

#include "engine/core/Component.h"

namespace game {

// A decoration the player controller grabs to make it react; it counts its touches and the
// controller awards a heart for each of the first few.
class TouchTarget : public engine::Component {
 public:
  // The reaction to one touch; counts it.
  virtual void Touch() = 0;
  // Touches so far, this one included once Touch has run.
  virtual int TouchNum() const = 0;
};

}  // namespace game
