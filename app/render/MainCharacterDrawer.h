#pragma once

#include "app/render/Renderer3D.h"
#include "game/trains/CarLook.h"

namespace app {

// The main character: a long engine on three pairs of wheels, its cab with a brown roof at
// the back, a chimney, a brown buffer beam at the front and its face on the front, looking
// ahead. Front is the look's local -x; a mirrored model (scale x below 0) faces +x, so
// the face turns with the model.
void DrawMainCharacter(const game::CarLook& look, Renderer3D& renderer);

}  // namespace app
