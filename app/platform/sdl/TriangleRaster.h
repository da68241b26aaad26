#pragma once

#include <cstdint>

#include <SDL.h>

namespace app {

// Rows of RGBA bytes (r, g, b, a in memory, SDL_PIXELFORMAT_RGBA32); not owned.
struct RasterTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes a row
  int width = 0;
  int height = 0;
};

// Fills a triangle as SDL's software renderer fills untextured geometry, pixel for pixel,
// without its scratch surface for each blended triangle: corners snapped towards zero to
// whole pixels, the pixels whose centres lie inside painted (a centre on an edge for one
// of the two triangles sharing it), colours interpolated between the corners, and blended
// over the target with SDL's own rounding (alpha 255 paints, alpha 0 leaves the pixel).
void RasterTriangle(const RasterTarget& target, const SDL_Vertex& a, const SDL_Vertex& b,
                    const SDL_Vertex& c);

}  // namespace app
