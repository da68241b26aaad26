#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "app/render/DrawList.h"
#include "app/render/SdlHandles.h"
#include "app/render/TextureImage.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace app {

// Draws draw lists with an SDL renderer's geometry call: a window's renderer, or the
// software renderer on a memory surface for screenshots. The renderer belongs to the
// caller and must outlive the backend (the textures made here die with the backend).
class SdlBackend {
 public:
  explicit SdlBackend(SDL_Renderer& renderer);
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Mirrors the image into the texture for this id; uploads only when its version
  // differs from the last one uploaded.
  engine::Status SetTexture(TextureId id, const TextureImage& image);
  bool HasTexture(TextureId id) const { return textures_.contains(id); }

  void Clear(engine::Color color);
  // Draws the list in its order (sort it first). Consecutive items with one texture go
  // out as one geometry call; y is flipped with the list's height, since SDL's origin
  // is the top left. Items whose texture was never set are skipped and reported.
  engine::Status Draw(const DrawList& list);

 private:
  struct Texture {
    SdlTexturePtr handle;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
  };

  engine::Status Submit(TextureId texture, const SDL_Vertex* vertices, int count);
  engine::Status Flush(TextureId texture);
  // Draws the batch shapeSize vertices per call and empties it.
  engine::Status SubmitEach(TextureId texture, int shapeSize);

  SDL_Renderer* renderer_;  // not owned
  // SDL's software renderer reads pairs of triangles in one call as rectangles when it
  // thinks they form one, and sometimes fills the wrong area; it is given one triangle
  // (or one glyph quad, a true rectangle) per call instead.
  bool oneShapePerCall_ = false;
  std::unordered_map<TextureId, Texture> textures_;
  std::vector<SDL_Vertex> batch_;
};

}  // namespace app
