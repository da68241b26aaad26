#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class Graphic;

// A graphic under a screen point; results come topmost first.
struct RaycastResult {
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the root canvas it is drawn on
};

}  // namespace engine
