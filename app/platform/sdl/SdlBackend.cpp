/*
 * Draws a DrawList with an SDL renderer, gathering neighbouring shapes that share a texture and
 * blend mode into one call. Draw walks the items in paint order and adds their vertices to a
 * shared batch; Use flushes that batch when its key changes. Flush then picks a path: plain
 * geometry through Submit, disjoint translucent triangles through a layer, or pixels written
 * straight into a surface. Textures must be set with SetTexture before a list that uses them is
 * drawn.
 */
#include "app/platform/sdl/SdlBackend.h"

#include <optional>
#include <span>
#include <string>

#include "app/platform/sdl/TriangleRaster.h"

namespace app {
namespace {

SDL_Color ToSdl(engine::Color32 c) { return {c.r, c.g, c.b, c.a}; }

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// The first item still to draw: a covering item hides everything painted before it.
std::size_t FirstVisible(const std::vector<DrawItem>& items) {
  // Searches from the top: with covering items at 1 and 3 out of five, drawing starts at 3. An
  // empty list also gives 0, so callers must check the size before they index.
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].coversTarget) return i;
  }
  return 0;
}

// The colour of a covering item of untextured opaque triangles all of one colour: it
// paints every pixel with that colour, as a clear does, only far slower.
std::optional<engine::Color32> PlainCover(const DrawList& list, const DrawItem& item) {
  if (!item.coversTarget || item.kind != DrawItemKind::Triangles || item.texture != kWhiteTexture) {
    return std::nullopt;
  }
  const std::span<const DrawVertex> vertices = list.Vertices(item);
  // Any alpha below 255 would let what lies beneath show through, which a clear cannot do.
  if (vertices.empty() || vertices.front().color.a != 255) return std::nullopt;
  const engine::Color32 c = vertices.front().color;
  for (const DrawVertex& v : vertices) {
    if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) {
      return std::nullopt;
    }
  }
  return c;
}

}  // namespace

// With SDL_PIXELFORMAT_UNKNOWN as the format, Draw makes no layer.
SdlBackend::SdlBackend(SDL_Renderer& renderer, Mode mode, Uint32 softwareTargetFormat)
    : renderer_(&renderer), mode_(mode), layerFormat_(softwareTargetFormat) {}

void SdlBackend::FillPlainInto(SDL_Surface& target) {
  // Direct drawing is for this one byte order; another format leaves direct_ null and triangles go
  // through SDL. The surface is not owned and must outlive its use here.
  direct_ = target.format->format == SDL_PIXELFORMAT_RGBA32 ? &target : nullptr;
}

engine::Status SdlBackend::SetTexture(TextureId id, const TextureImage& image) {
  if (auto usable = CheckTexture(id, image); !usable) return usable;
  Texture& texture = textures_[id];
  // The same version means the pixels are already uploaded, so calling this for each frame is
  // cheap.
  if (texture.handle && texture.version == image.version) return engine::Done{};
  if (!texture.handle || texture.width != image.width || texture.height != image.height) {
    texture.handle.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height));
    if (!texture.handle) {
      // The entry was created by the lookup above. Removing it lets Draw report the texture as
      // missing instead of finding an empty handle.
      textures_.erase(id);
      return engine::Fail(SdlError("texture " + std::to_string(id) + " cannot be made"));
    }
    SDL_SetTextureBlendMode(texture.handle.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.handle.get(), SDL_ScaleModeLinear);
    texture.width = image.width;
    texture.height = image.height;
  }
  // Four bytes to a pixel, so a row is width * 4 bytes.
  if (SDL_UpdateTexture(texture.handle.get(), nullptr, image.rgba.data(), image.width * 4) != 0) {
    // The old version number is dropped, because the texture may no longer hold that picture.
    texture.version = 0;
    return engine::Fail(SdlError("texture " + std::to_string(id) + " cannot be updated"));
  }
  texture.version = image.version;
  return engine::Done{};
}

void SdlBackend::Clear(engine::Color color) {
  const engine::Color32 c = color.ToRgba8();
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

// Draws a slice of indices_ with the current key. The whole of vertices_ goes along, since indices
// count from the start of that array even in a slice.
engine::Status SdlBackend::Submit(const int* indices, int count) {
  SDL_Texture* handle = nullptr;
  if (key_.texture != kWhiteTexture) handle = textures_.at(key_.texture).handle.get();
  // Untextured geometry blends by the draw mode, textured by the texture's.
  if (!handle) {
    SDL_SetRenderDrawBlendMode(renderer_, key_.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }
  ++calls_;
  if (SDL_RenderGeometry(renderer_, handle, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices, count) != 0) {
    return engine::Fail(SdlError("drawing failed"));
  }
  return engine::Done{};
}

// Draws a run of disjoint triangles into the layer, then blends the layer onto the target once.
// The layer must be clear within rect on entry and is cleared again before leaving.
engine::Status SdlBackend::SubmitThroughLayer(const int* indices, int count, const SDL_Rect& rect) {
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, layer_.get()) != 0) {
    return engine::Fail(SdlError("the layer cannot be drawn on"));
  }
  // The layer has to hold the plain colour and alpha. Blending here as well would apply alpha
  // twice: a channel of 200 at alpha 128 would be stored as about 100 and then add about 50 to the
  // picture instead of 100.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  ++calls_;
  const bool drawn = SDL_RenderGeometry(renderer_, nullptr, vertices_.data(),
                                        static_cast<int>(vertices_.size()), indices, count) == 0;
  SDL_SetRenderTarget(renderer_, target);
  // A failed draw is not copied, but the steps below still run, so the target is restored either
  // way.
  const bool blended = drawn && SDL_RenderCopy(renderer_, layer_.get(), &rect, &rect) == 0;
  // Cleared again for the next run.
  SDL_SetRenderTarget(renderer_, layer_.get());
  // The blend mode is still NONE, so the fill writes zeros; blended, a colour with alpha 0 would
  // change nothing.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &rect);
  SDL_SetRenderTarget(renderer_, target);
  if (!blended) return engine::Fail(SdlError("drawing failed"));
  return engine::Done{};
}

// Cuts the batch into runs of disjoint triangles, keeping paint order. If the third triangle
// overlaps one of the first two, then at i = 6 indices 0 to 5 go through the layer and a new run
// starts at 6.
engine::Status SdlBackend::FlushLayered() {
  const int count = static_cast<int>(indices_.size());
  int start = 0;
  run_.Clear();
  auto submitRun = [&](int end) -> engine::Status {
    if (end == start) return engine::Done{};
    // A lone triangle gains nothing from the layer, so it is drawn directly.
    if (run_.Size() < 2) return Submit(indices_.data() + start, end - start);
    return SubmitThroughLayer(indices_.data() + start, end - start,
                              run_.Bounds(layerWidth_, layerHeight_));
  };
  // Plain triangles have indices of their own, three in a row.
  for (int i = 0; i + 3 <= count; i += 3) {
    const SDL_FPoint& a = vertices_[static_cast<std::size_t>(indices_[i])].position;
    const SDL_FPoint& b = vertices_[static_cast<std::size_t>(indices_[i + 1])].position;
    const SDL_FPoint& c = vertices_[static_cast<std::size_t>(indices_[i + 2])].position;
    if (run_.TryAdd(a, b, c)) continue;
    // Before run_ is cleared, because submitRun takes the size and bounds from it.
    if (auto submitted = submitRun(i); !submitted) return submitted;
    start = i;
    run_.Clear();
    if (!run_.TryAdd(a, b, c)) {
      // Flat or alone: on its own.
      if (auto submitted = submitRun(i + 3); !submitted) return submitted;
      start = i + 3;
    }
  }
  return submitRun(count);
}

engine::Status SdlBackend::FlushDirect() {
  ++calls_;
  // SDL queues its drawing. What was queued earlier must reach the surface first, or it would
  // later paint over the pixels written here.
  if (SDL_RenderFlush(renderer_) != 0) return engine::Fail(SdlError("drawing failed"));
  if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) {
    return engine::Fail(SdlError("the picture cannot be drawn on"));
  }
  const RasterTarget target{static_cast<std::uint8_t*>(direct_->pixels), direct_->pitch, direct_->w,
                            direct_->h};
  for (std::size_t i = 0; i + 3 <= indices_.size(); i += 3) {
    RasterTriangle(target, vertices_[static_cast<std::size_t>(indices_[i])],
                   vertices_[static_cast<std::size_t>(indices_[i + 1])],
                   vertices_[static_cast<std::size_t>(indices_[i + 2])]);
  }
  if (SDL_MUSTLOCK(direct_)) SDL_UnlockSurface(direct_);
  vertices_.clear();
  indices_.clear();
  return engine::Done{};
}

// Draws what has been gathered according to key_, then empties the batch. The layer serves blended
// untextured triangles; opaque or textured ones go out in one call.
engine::Status SdlBackend::Flush() {
  if (indices_.empty()) return engine::Done{};
  if (key_.direct) return FlushDirect();
  const bool layered = layer_ && key_.texture == kWhiteTexture && key_.blended;
  auto submitted =
      layered ? FlushLayered() : Submit(indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
  return submitted;
}

// One call per shape, for the mode without batching: 3 indices for a triangle, 6 for a glyph quad.
engine::Status SdlBackend::FlushEach(int shapeIndices) {
  const auto shape = static_cast<std::size_t>(shapeIndices);
  for (std::size_t i = 0; i + shape <= indices_.size(); i += shape) {
    if (auto drawn = Submit(indices_.data() + i, shapeIndices); !drawn) return drawn;
  }
  vertices_.clear();
  indices_.clear();
  return engine::Done{};
}

engine::Status SdlBackend::Use(BatchKey key) {
  if (key == key_) return engine::Done{};
  // Flushed under the old key, since Flush and Submit read texture and blending from key_.
  auto flushed = Flush();
  key_ = key;
  return flushed;
}

void SdlBackend::AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const int first = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), {a, b, c});
  indices_.insert(indices_.end(), {first, first + 1, first + 2});
}

// Two triangles sharing the diagonal from corner 0 to corner 2. With 8 vertices already in, the
// indices are 8, 9, 10 and 8, 10, 11.
void SdlBackend::AddQuad(const SDL_Vertex (&corners)[4]) {
  const int first = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
  indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

engine::Status SdlBackend::DrawOver(const DrawList& list, engine::Color clear) {
  const std::vector<DrawItem>& items = list.Items();
  // In batched mode Draw starts at the topmost covering item, so a clear beneath it would be
  // wasted. The other mode paints each item and gets its clear.
  const bool covered =
      mode_ == Mode::Batched && !items.empty() && items[FirstVisible(items)].coversTarget;
  if (!covered) Clear(clear);
  return Draw(list);
}

engine::Status SdlBackend::Draw(const DrawList& list) {
  const bool batched = mode_ == Mode::Batched;
  // The layer is made for drawing on the renderer's own output, not on a texture, and follows the
  // output's size.
  if (batched && layerFormat_ != SDL_PIXELFORMAT_UNKNOWN && !SDL_GetRenderTarget(renderer_)) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!layer_ || w != layerWidth_ || h != layerHeight_) {
      layer_.reset(SDL_CreateTexture(renderer_, layerFormat_, SDL_TEXTUREACCESS_TARGET, w, h));
      // When no layer can be made, layer_ stays empty and Flush submits blended triangles
      // directly.
      if (layer_) {
        SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, layer_.get());
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, nullptr);
      }
      layerWidth_ = w;
      layerHeight_ = h;
    }
  }
  const float height = static_cast<float>(list.Height());
  // The list has y going up and SDL has it going down: at height 720, y = 700 becomes 20.
  auto flip = [height](engine::Vector2 p) { return SDL_FPoint{p.x, height - p.y}; };
  // An earlier Draw that failed may have left vertices behind.
  vertices_.clear();
  indices_.clear();
  key_ = BatchKey{};
  calls_ = 0;
  std::string missing;
  const std::vector<DrawItem>& items = list.Items();
  std::size_t first = batched ? FirstVisible(items) : 0;
  if (batched && first < items.size()) {
    if (const std::optional<engine::Color32> plain = PlainCover(list, items[first])) {
      SDL_SetRenderDrawColor(renderer_, plain->r, plain->g, plain->b, plain->a);
      SDL_RenderClear(renderer_);
      // The clear has already painted this item.
      ++first;
    }
  }
  for (std::size_t i = first; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    // Skipped so the rest still gets drawn; the first missing id is reported at the end. This also
    // means the texture lookups further on find their entry.
    if (item.texture != kWhiteTexture && !textures_.contains(item.texture)) {
      if (missing.empty()) missing = std::to_string(item.texture);
      continue;
    }
    if (item.kind == DrawItemKind::Triangles) {
      const std::span<const DrawVertex> vertices = list.Vertices(item);
      for (std::size_t v = 0; v + 3 <= vertices.size(); v += 3) {
        const DrawVertex& a = vertices[v];
        const DrawVertex& b = vertices[v + 1];
        const DrawVertex& c = vertices[v + 2];
        // Blending a fully opaque colour changes nothing but costs the most.
        const bool opaque = batched && item.texture == kWhiteTexture && a.color.a == 255 &&
                            b.color.a == 255 && c.color.a == 255;
        const bool direct = direct_ && batched && item.texture == kWhiteTexture;
        // Direct triangles are keyed as unblended whatever their alpha, so opaque and translucent
        // ones share a batch.
        if (auto used = Use({item.texture, !opaque && !direct, direct}); !used) return used;
        AddTriangle({flip(a.position), ToSdl(a.color), {a.uv.x, a.uv.y}},
                    {flip(b.position), ToSdl(b.color), {b.uv.x, b.uv.y}},
                    {flip(c.position), ToSdl(c.color), {c.uv.x, c.uv.y}});
      }
      if (!batched) {
        if (auto drawn = FlushEach(3); !drawn) return drawn;
      }
      continue;
    }
    // Sends any waiting triangles first, so the glyphs land on top of them.
    if (auto used = Use({item.texture, true}); !used) return used;
    const Texture& atlas = textures_.at(item.texture);
    // Texel positions are divided by the atlas size to give 0..1: texel 64 in an atlas 256 wide is
    // 0.25.
    const float tw = static_cast<float>(atlas.width);
    const float th = static_cast<float>(atlas.height);
    for (const GlyphQuad& g : list.Glyphs(item)) {
      const SDL_Color c = ToSdl(g.color);
      const auto corners = g.Corners();
      // Screen y is up and texel y is down: the quad's top edge takes the bitmap's top row.
      const SDL_Vertex quad[4] = {
          {flip(corners[3]), c, {g.texels.xMin() / tw, g.texels.yMin() / th}},  // top left
          {flip(corners[2]), c, {g.texels.xMax() / tw, g.texels.yMin() / th}},  // top right
          {flip(corners[1]), c, {g.texels.xMax() / tw, g.texels.yMax() / th}},  // bottom right
          {flip(corners[0]), c, {g.texels.xMin() / tw, g.texels.yMax() / th}},  // bottom left
      };
      AddQuad(quad);
    }
    if (!batched) {
      if (auto drawn = FlushEach(6); !drawn) return drawn;
    }
  }
  // The last batch has no key change after it to send it.
  if (auto flushed = Flush(); !flushed) return flushed;
  if (!missing.empty()) return engine::Fail("texture " + missing + " was drawn but never set");
  return engine::Done{};
}

}  // namespace app
