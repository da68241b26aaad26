#pragma once

#include <memory>

#include "app/platform/sdl/SdlBackend.h"
#include "app/platform/sdl/SdlHandles.h"
#include "app/render/FrameRenderer.h"
#include "app/render/RgbaImage.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace app {

// Draws a world's frames with SDL's software renderer into a memory surface: no window,
// no display, no video driver. The surface, the renderer and its uploaded textures are
// kept from one frame to the next while the size stays. supersample renders that many
// times larger and averages down, for smooth edges, straight from the surface. The
// world's screen size is the caller's to set.
class OffscreenRenderer {
 public:
  explicit OffscreenRenderer(SdlBackend::Mode mode = SdlBackend::Mode::Batched) : mode_(mode) {}

  engine::Result<RgbaImage> Render(engine::World& world, FrameRenderer& renderer, int width,
                                   int height, int supersample = 2);

 private:
  // A target of w x h output pixels; the old one when it has that size.
  engine::Status Prepare(int w, int h);

  SdlBackend::Mode mode_;
  // Released backend first (its textures), then the renderer, then the surface.
  SdlSurfacePtr surface_;
  SdlRendererPtr software_;
  std::unique_ptr<SdlBackend> backend_;
};

// One picture with a target made for it.
engine::Result<RgbaImage> RenderOffscreen(engine::World& world, FrameRenderer& renderer, int width,
                                          int height, int supersample = 2);

}  // namespace app
