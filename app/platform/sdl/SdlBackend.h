#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "app/platform/sdl/DisjointTriangles.h"
#include "app/platform/sdl/SdlHandles.h"
#include "app/render/DrawBackend.h"
#include "app/render/DrawList.h"
#include "app/render/TextureImage.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace app {

// Draws draw lists with an SDL renderer's geometry call: a window's renderer, or the
// software renderer on a memory surface for screenshots. The renderer belongs to the
// caller and must outlive the backend (the textures made here die with the backend).
class SdlBackend final : public DrawBackend {
 public:
  // Batched: runs of triangles with one texture and one blend mode go out as one call,
  // opaque untextured ones without blending, and nothing under an item that covers the
  // picture is drawn. Reference: every shape on its own, blended, all of the list: the
  // plain way, kept to check the batched pictures against.
  enum class Mode { Batched, Reference };

  // A software renderer's target format, when known, lets batched translucent plain
  // triangles that share no pixel go through one clear layer of that format: the
  // renderer would blend each through a scratch surface of its own.
  explicit SdlBackend(SDL_Renderer& renderer, Mode mode = Mode::Batched,
                      Uint32 softwareTargetFormat = SDL_PIXELFORMAT_UNKNOWN);
  // The software renderer's own RGBA32 target (it must outlive the backend): batched
  // untextured triangles are filled straight into it, as the renderer would fill them.
  void FillPlainInto(SDL_Surface& target);
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Mirrors the image into the texture for this id; uploads only when its version
  // differs from the last one uploaded.
  engine::Status SetTexture(TextureId id, const TextureImage& image) override;
  bool HasTexture(TextureId id) const { return textures_.contains(id); }

  void Clear(engine::Color color);
  // Draws the list in its order (sort it first); y is flipped with the list's height,
  // since SDL's origin is the top left. Items whose texture was never set are skipped
  // and reported. A covering item of one plain colour is drawn as a clear in that colour.
  engine::Status Draw(const DrawList& list);
  // Clears with `clear` first, unless (batched) the list covers the picture anyway.
  engine::Status DrawOver(const DrawList& list, engine::Color clear) override;

  // Geometry calls of the last Draw.
  int Calls() const { return calls_; }

 private:
  struct Texture {
    SdlTexturePtr handle;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
  };
  // What one geometry call shares.
  struct BatchKey {
    TextureId texture = kWhiteTexture;
    bool blended = true;
    bool direct = false;  // filled into the target by us
    bool operator==(const BatchKey&) const = default;
  };

  // Starts a new call when the key differs from the batch's.
  engine::Status Use(BatchKey key);
  engine::Status Flush();
  // Reference mode: every triangle (3 indices) or glyph quad (6) of the batch on its own.
  engine::Status FlushEach(int shapeIndices);
  // The batch into the target, after what the renderer has queued before it.
  engine::Status FlushDirect();
  engine::Status Submit(const int* indices, int count);
  // A blended plain batch in runs of disjoint triangles, each run through the layer.
  engine::Status FlushLayered();
  engine::Status SubmitThroughLayer(const int* indices, int count, const SDL_Rect& rect);
  void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  // Four corners in order round the quad; two triangles sharing the diagonal 0-2.
  void AddQuad(const SDL_Vertex (&corners)[4]);

  SDL_Renderer* renderer_;  // not owned
  Mode mode_;
  std::unordered_map<TextureId, Texture> textures_;
  BatchKey key_;
  // Every vertex has its own index except the two a glyph quad shares: SDL's software
  // renderer takes two triangles with two shared indices for a rectangle and fills it
  // as one, which is right for a glyph quad and must not happen to loose triangles.
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int calls_ = 0;
  SDL_Surface* direct_ = nullptr;  // not owned
  // The scratch surface's format the software renderer would use (the target's, with
  // alpha); unknown: no layer.
  Uint32 layerFormat_;
  SdlTexturePtr layer_;  // clear outside a run's drawing
  int layerWidth_ = 0;
  int layerHeight_ = 0;
  DisjointTriangles run_;
};

}  // namespace app
