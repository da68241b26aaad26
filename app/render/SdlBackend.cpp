/*
 * Draws a DrawList through an SDL renderer, gathering vertices so that neighbouring items with the
 * same texture can share one SDL_RenderGeometry call. Textures are uploaded beforehand through
 * SetTexture and looked up by id while drawing. Draw turns triangles and glyph quads into vertices
 * in a shared batch, which is sent when the texture changes and again at the end, keeping the
 * list's order. On a software renderer each triangle or glyph quad goes out in its own call
 * instead.
 */
#include "app/render/SdlBackend.h"

#include <string>

namespace app {
namespace {

SDL_Color ToSdl(engine::Color32 c) { return {c.r, c.g, c.b, c.a}; }

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer& renderer) : renderer_(&renderer) {
  SDL_RendererInfo info{};
  // If the query fails, the flag keeps its initial value.
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    oneShapePerCall_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

engine::Status SdlBackend::SetTexture(TextureId id, const TextureImage& image) {
  if (id == kWhiteTexture) return engine::Fail("texture id 0 is the plain white texture");
  // The cast comes before the multiplication, so the byte count is worked out in size_t rather
  // than int. A 2 by 2 image must hold exactly 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return engine::Fail("texture " + std::to_string(id) + ": the image has no valid pixels");
  }
  // This makes an empty entry for a new id. It is erased again if creation fails, because Draw
  // takes an entry's presence to mean there is a texture to use.
  Texture& texture = textures_[id];
  if (texture.handle && texture.version == image.version) return engine::Done{};
  // A new version of the same size reuses the SDL texture and only replaces its pixels.
  if (!texture.handle || texture.width != image.width || texture.height != image.height) {
    texture.handle.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height));
    if (!texture.handle) {
      textures_.erase(id);
      return engine::Fail(SdlError("texture " + std::to_string(id) + " cannot be made"));
    }
    SDL_SetTextureBlendMode(texture.handle.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.handle.get(), SDL_ScaleModeLinear);
    texture.width = image.width;
    texture.height = image.height;
  }
  if (SDL_UpdateTexture(texture.handle.get(), nullptr, image.rgba.data(), image.width * 4) != 0) {
    // The old version no longer describes the contents, so a retry with the same non-zero version
    // uploads again instead of returning early.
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

engine::Status SdlBackend::Submit(TextureId texture, const SDL_Vertex* vertices, int count) {
  SDL_Texture* handle = nullptr;
  if (texture != kWhiteTexture) handle = textures_.at(texture).handle.get();
  if (SDL_RenderGeometry(renderer_, handle, vertices, count, nullptr, 0) != 0) {
    return engine::Fail(SdlError("drawing failed"));
  }
  return engine::Done{};
}

// Empties the batch even when submitting fails, so those vertices are not sent again.
engine::Status SdlBackend::Flush(TextureId texture) {
  if (batch_.empty()) return engine::Done{};
  auto submitted = Submit(texture, batch_.data(), static_cast<int>(batch_.size()));
  batch_.clear();
  return submitted;
}

// Sends the batch in steps of shapeSize vertices: 6 vertices at size 3 make two calls, starting at
// 0 and 3. An early return on failure leaves the batch filled.
engine::Status SdlBackend::SubmitEach(TextureId texture, int shapeSize) {
  for (std::size_t i = 0; i + static_cast<std::size_t>(shapeSize) <= batch_.size();
       i += static_cast<std::size_t>(shapeSize)) {
    if (auto drawn = Submit(texture, batch_.data() + i, shapeSize); !drawn) return drawn;
  }
  batch_.clear();
  return engine::Done{};
}

engine::Status SdlBackend::Draw(const DrawList& list) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const float height = static_cast<float>(list.Height());
  // List positions have y pointing up and SDL has it pointing down: at height 600, y 10 becomes
  // 590.
  auto flip = [height](engine::Vector2 p) { return SDL_FPoint{p.x, height - p.y}; };
  // Drops vertices left behind if an earlier Draw stopped on an error.
  batch_.clear();
  TextureId current = kWhiteTexture;
  std::string missing;
  for (const DrawItem& item : list.Items()) {
    // An unset texture doesn't stop the frame: its items are skipped, and the first such id is
    // reported after everything else is drawn.
    if (item.texture != kWhiteTexture && !textures_.contains(item.texture)) {
      if (missing.empty()) missing = std::to_string(item.texture);
      continue;
    }
    if (item.texture != current) {
      // Must run before current changes, since the waiting vertices belong to the previous
      // texture.
      if (auto flushed = Flush(current); !flushed) return flushed;
      current = item.texture;
    }
    if (item.kind == DrawItemKind::Triangles) {
      for (const DrawVertex& v : list.Vertices(item)) {
        batch_.push_back(SDL_Vertex{flip(v.position), ToSdl(v.color), {v.uv.x, v.uv.y}});
      }
      if (oneShapePerCall_) {
        if (auto drawn = SubmitEach(current, 3); !drawn) return drawn;
      }
      continue;
    }
    const Texture& atlas = textures_.at(item.texture);
    // SDL wants texture coordinates from 0 to 1, so texels are divided by the atlas size: texel 64
    // of 256 gives 0.25.
    const float tw = static_cast<float>(atlas.width);
    const float th = static_cast<float>(atlas.height);
    for (const GlyphQuad& g : list.Glyphs(item)) {
      const SDL_Color c = ToSdl(g.color);
      const auto corners = g.Corners();
      // Screen y is up and texel y is down: the quad's top edge takes the bitmap's top row.
      const SDL_Vertex topLeft{flip(corners[3]), c, {g.texels.xMin() / tw, g.texels.yMin() / th}};
      const SDL_Vertex topRight{flip(corners[2]), c, {g.texels.xMax() / tw, g.texels.yMin() / th}};
      const SDL_Vertex bottomRight{
          flip(corners[1]), c, {g.texels.xMax() / tw, g.texels.yMax() / th}};
      const SDL_Vertex bottomLeft{
          flip(corners[0]), c, {g.texels.xMin() / tw, g.texels.yMax() / th}};
      // Submit passes no index list, so the two corners on the shared diagonal are repeated,
      // making 6 vertices per glyph.
      batch_.insert(batch_.end(),
                    {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
    }
    if (oneShapePerCall_) {
      if (auto drawn = SubmitEach(current, 6); !drawn) return drawn;
    }
  }
  if (auto flushed = Flush(current); !flushed) return flushed;
  if (!missing.empty()) return engine::Fail("texture " + missing + " was drawn but never set");
  return engine::Done{};
}

}  // namespace app
