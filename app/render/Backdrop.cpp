/*
 * Picks a frame's backdrop colours from a place, or from the palette when the place is null.
 */
#include "app/render/Backdrop.h"

#include "app/render/ScenePalette.h"

namespace app {

Backdrop Backdrop::Of(const game::Place* place) {
  if (!place) {
    return {palette::kSkyTop, palette::kHorizon, palette::kGround,
            game::BedUnder(palette::kGround)};
  }
  return {place->skyTop, place->horizon, place->ground, place->bed};
}

}  // namespace app
