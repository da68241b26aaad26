#pragma once

#include "app/render/FrameRenderer.h"
#include "app/render/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace app {

// Draws the world's current frame with SDL's software renderer into a memory surface:
// no window, no display, no video driver. supersample renders that many times larger
// and averages down, for smooth edges. The world's screen size is the caller's to set.
engine::Result<RgbaImage> RenderOffscreen(engine::World& world, FrameRenderer& renderer, int width,
                                          int height, int supersample = 2);

}  // namespace app
