#pragma once

#include "engine/math/Color.h"
#include "game/scenery/Place.h"

namespace app {

// The colours a frame is painted on: the place's, or the plain meadow without one.
struct Backdrop {
  engine::Color skyTop;
  engine::Color horizon;
  engine::Color ground;
  engine::Color bed;

  static Backdrop Of(const game::Place* place);
};

}  // namespace app
