#pragma once

#include "app/render/Renderer3D.h"
#include "game/trains/CarLook.h"

namespace app {

// An open wagon heaped with round lumps of coal inside a light rim: told from the box
// cars by its bumpy top and low walls, not only by its dark colour.
void DrawCoalWagon(const game::CarLook& look, Renderer3D& renderer);

}  // namespace app
