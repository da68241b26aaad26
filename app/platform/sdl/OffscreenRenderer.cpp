/*
 * Renders a world's frame into a memory surface and returns it as an averaged-down image. Render
 * checks the size, has Prepare make or reuse the surface, renderer and backend, draws, flushes and
 * reads the pixels back; RenderOffscreen does the same once with a temporary target.
 */
#include "app/platform/sdl/OffscreenRenderer.h"

#include <string>

namespace app {

engine::Status OffscreenRenderer::Prepare(int w, int h) {
  if (surface_ && surface_->w == w && surface_->h == h) return engine::Done{};
  // Released from the user down to what it uses: the backend's textures belong to the renderer,
  // and the renderer draws into the surface.
  backend_.reset();
  software_.reset();
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface_) return engine::Fail(std::string("no memory for the picture: ") + SDL_GetError());
  software_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!software_) {
    // Dropped, so the size check above cannot take a surface without a renderer for a finished
    // target.
    surface_.reset();
    return engine::Fail(std::string("the software renderer cannot start: ") + SDL_GetError());
  }
  backend_ = std::make_unique<SdlBackend>(*software_, mode_);
  backend_->FillPlainInto(*surface_);
  return engine::Done{};
}

engine::Result<RgbaImage> OffscreenRenderer::Render(engine::World& world, FrameRenderer& renderer,
                                                    int width, int height, int supersample) {
  constexpr int kMaxSide = 8192;
  if (supersample < 1) supersample = 1;
  // The limit holds for the enlarged size: at supersample 2 each side may be at most 4096.
  if (width <= 0 || height <= 0 || width * supersample > kMaxSide ||
      height * supersample > kMaxSide) {
    return engine::Fail("cannot render a " + std::to_string(width) + "x" + std::to_string(height) +
                        " picture (each side 1 to " + std::to_string(kMaxSide / supersample) +
                        " pixels)");
  }
  const int w = width * supersample;
  const int h = height * supersample;
  if (auto prepared = Prepare(w, h); !prepared) return engine::Fail(prepared.ErrorMessage());
  if (auto drawn = renderer.Render(world, *backend_, w, h, static_cast<float>(supersample));
      !drawn) {
    return engine::Fail(drawn.ErrorMessage());
  }
  // The software renderer draws when flushed; then the surface holds the picture.
  if (SDL_RenderFlush(software_.get()) != 0) {
    return engine::Fail(std::string("the picture cannot be drawn: ") + SDL_GetError());
  }
  if (SDL_MUSTLOCK(surface_.get()) && SDL_LockSurface(surface_.get()) != 0) {
    return engine::Fail(std::string("the picture cannot be read back: ") + SDL_GetError());
  }
  // The pitch is passed along because a surface's rows may be longer than w * 4 bytes.
  RgbaImage image = Downsample(static_cast<const std::uint8_t*>(surface_->pixels), w, h,
                               surface_->pitch, supersample);
  if (SDL_MUSTLOCK(surface_.get())) SDL_UnlockSurface(surface_.get());
  return image;
}

engine::Result<RgbaImage> RenderOffscreen(engine::World& world, FrameRenderer& renderer, int width,
                                          int height, int supersample) {
  // Surface, renderer and textures are freed on return, so for many frames a kept
  // OffscreenRenderer is cheaper.
  OffscreenRenderer target;
  return target.Render(world, renderer, width, height, supersample);
}

}  // namespace app
