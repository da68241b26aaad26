#pragma once

#include "app/render/DrawList.h"
#include "app/render/TextureImage.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace app {

// What draws a frame's draw list: the SDL renderer on the desktop and for screenshots,
// WebGL in the browser.
class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  // Mirrors the image into the texture for this id (not kWhiteTexture); uploads only
  // when its version differs from the last one uploaded.
  virtual engine::Status SetTexture(TextureId id, const TextureImage& image) = 0;
  // Draws the sorted list over a clear in `clear`; y is up, as the list has it. Items
  // whose texture was never set are skipped and reported.
  virtual engine::Status DrawOver(const DrawList& list, engine::Color clear) = 0;

 protected:
  // What every SetTexture refuses: the white texture's id, an image without its pixels.
  static engine::Status CheckTexture(TextureId id, const TextureImage& image);
};

}  // namespace app
