#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

namespace app {

// Window positions to the game's screen pixels: the drawable's pixels (which differ from
// window points on high-density displays), origin at the bottom left.

// A mouse position in window points lands on the centre of the pixel under it.
engine::Vector2 MouseToScreen(int x, int y, engine::Vector2Int windowSize,
                              engine::Vector2Int drawableSize);
// A touch position normalised to the window (0..1 from the top left), kept on screen.
engine::Vector2 TouchToScreen(float x, float y, engine::Vector2Int drawableSize);

}  // namespace app
