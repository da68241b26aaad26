/*
 * Renders one frame into an SDL memory surface at supersample times the asked size, reads the
 * pixels back and averages them down. Each step that fails returns an error with its cause, so a
 * picture comes back only when all of them worked.
 */
#include "app/render/OffscreenRenderer.h"

#include <string>

#include "app/render/SdlBackend.h"
#include "app/render/SdlHandles.h"

namespace app {

engine::Result<RgbaImage> RenderOffscreen(engine::World& world, FrameRenderer& renderer, int width,
                                          int height, int supersample) {
  constexpr int kMaxSide = 8192;
  if (supersample < 1) supersample = 1;
  if (width <= 0 || height <= 0 || width * supersample > kMaxSide ||
      height * supersample > kMaxSide) {
    // The limit holds for the enlarged picture, so the message divides it: at supersample 2 a side
    // may have 4096 pixels.
    return engine::Fail("cannot render a " + std::to_string(width) + "x" + std::to_string(height) +
                        " picture (each side 1 to " + std::to_string(kMaxSide / supersample) +
                        " pixels)");
  }
  const int w = width * supersample;
  const int h = height * supersample;
  // Declared before the renderer that draws into it, so it is destroyed after that renderer.
  SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return engine::Fail(std::string("no memory for the picture: ") + SDL_GetError());
  SdlRendererPtr software(SDL_CreateSoftwareRenderer(surface.get()));
  if (!software) {
    return engine::Fail(std::string("the software renderer cannot start: ") + SDL_GetError());
  }
  RgbaImage image;
  {
    SdlBackend backend(*software);
    if (auto drawn = renderer.Render(world, backend, w, h, static_cast<float>(supersample));
        !drawn) {
      return engine::Fail(drawn.ErrorMessage());
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    // Rows are packed without padding, four bytes a pixel, which is the pitch passed here.
    if (SDL_RenderReadPixels(software.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             w * 4) != 0) {
      return engine::Fail(std::string("the picture cannot be read back: ") + SDL_GetError());
    }
  }
  return Downsample(image, supersample);
}

}  // namespace app
