/*
 * Loads a font through stb_truetype, measures its glyphs and rasterises them on demand into one
 * growing RGBA image, packed in rows called shelves. Bake looks a glyph up by index and rounded
 * size; on a miss it asks Allocate for room, copies the coverage into the alpha channel and
 * remembers the place. Each change to the pixels raises the image's version, by which a stale copy
 * can be recognised. The measuring methods use the exact size asked for and leave the image alone.
 */
#include "app/render/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace app {
namespace {

constexpr int kPadding = 1;  // clear texels around each glyph, so filtering never bleeds
constexpr int kInitialHeight = 256;
constexpr std::size_t kMaxFontBytes = 64u << 20;

// Glyph index in the high 32 bits, size in the low 32: glyph 5 at size 24 gives 0x500000018. Pass
// a size that has been through BakeSize, since a fraction would be cut off here.
std::uint64_t BakeKey(int glyph, float bakedSize) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyph)) << 32) |
         static_cast<std::uint32_t>(bakedSize);
}

}  // namespace

struct FontAtlas::Impl {
  std::vector<unsigned char> bytes;  // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
};

engine::Result<std::unique_ptr<FontAtlas>> FontAtlas::LoadFile(const std::string& path,
                                                               TextureId texture) {
  auto bytes = engine::ReadFileBytes(path, kMaxFontBytes);
  if (!bytes) return engine::Fail("font: " + bytes.ErrorMessage());
  return FromBytes(std::move(*bytes), path, texture);
}

engine::Result<std::unique_ptr<FontAtlas>> FontAtlas::FromBytes(std::vector<unsigned char> bytes,
                                                                std::string name,
                                                                TextureId texture) {
  auto impl = std::make_unique<Impl>();
  // The bytes must reach their final place before stbtt_InitFont, which keeps a pointer to them.
  // Impl sits on the heap, so that pointer survives moving the unique_ptr.
  impl->bytes = std::move(bytes);
  // stb is not told the buffer's length, so anything shorter than the 12-byte font header is
  // turned away before it reads.
  if (impl->bytes.size() < 12) return engine::Fail("font " + name + ": not a font file");
  const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
    return engine::Fail("font " + name + ": not a TrueType or OpenType font with outlines");
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(impl), std::move(name), texture));
}

FontAtlas::FontAtlas(std::unique_ptr<Impl> impl, std::string name, TextureId texture)
    : impl_(std::move(impl)), name_(std::move(name)), texture_(texture) {
  image_.width = kAtlasWidth;
  image_.height = kInitialHeight;
  image_.rgba.assign(static_cast<std::size_t>(image_.width) * image_.height * 4, 0);
  // Empty texels are white with zero alpha, so filtering at a glyph's edge blends only the
  // coverage and adds no dark fringe.
  for (std::size_t i = 0; i < image_.rgba.size(); i += 4) {
    image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
  }
  image_.version = 1;
  shelfX_ = kPadding;
  shelfY_ = kPadding;
}

FontAtlas::~FontAtlas() = default;

// 17.6 gives 18 and 300 gives 256; the drawn size can therefore differ from the baked one, and
// bakedSize tells the caller what to scale from.
float FontAtlas::BakeSize(float pixelSize) {
  return std::clamp(std::round(pixelSize), 4.0f, 256.0f);
}

// Remembers the answer, including 0 for a missing glyph, so stb searches once per code point. The
// cache is filled even from const methods, so measuring from several threads at once needs a lock
// outside.
int FontAtlas::GlyphIndex(char32_t codePoint) const {
  auto it = glyphIndices_.find(codePoint);
  if (it != glyphIndices_.end()) return it->second;
  const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codePoint));
  glyphIndices_.emplace(codePoint, index);
  return index;
}

float FontAtlas::Scale(float pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize);
}

FontVerticalMetrics FontAtlas::VerticalMetrics(float pixelSize) const {
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  const float s = Scale(pixelSize);
  return {ascent * s, descent * s, gap * s};
}

bool FontAtlas::HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

float FontAtlas::Advance(char32_t codePoint, float pixelSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, GlyphIndex(codePoint), &advance, &bearing);
  return advance * Scale(pixelSize);
}

float FontAtlas::Kerning(char32_t left, char32_t right, float pixelSize) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(left), GlyphIndex(right)) *
         Scale(pixelSize);
}

engine::Rect FontAtlas::InkBounds(char32_t codePoint, float pixelSize) const {
  const int glyph = GlyphIndex(codePoint);
  if (stbtt_IsGlyphEmpty(&impl_->info, glyph)) return {};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // This box is in unscaled font units with y already up, so it needs no flip, unlike the bitmap
  // box in Bake.
  stbtt_GetGlyphBox(&impl_->info, glyph, &x0, &y0, &x1, &y1);
  const float s = Scale(pixelSize);
  return engine::Rect::MinMaxRect(x0 * s, y0 * s, x1 * s, y1 * s);
}

// Fills a shelf from left to right and opens the next one below its tallest bitmap. Places are
// never given back. On false, x and y are left unset, though the shelf position may have moved on.
bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
  const int paddedW = w + kPadding;
  const int paddedH = h + kPadding;
  // Padding is needed on both sides, so in a 1024-wide atlas the widest bitmap that fits is 1022.
  if (paddedW + kPadding > image_.width) return false;
  if (shelfX_ + paddedW > image_.width) {  // next shelf
    shelfY_ += shelfHeight_;
    shelfX_ = kPadding;
    shelfHeight_ = 0;
  }
  // Doubles from 256 up to 4096, as many times as this bitmap needs.
  while (shelfY_ + paddedH > image_.height) {
    if (image_.height >= kMaxAtlasHeight) return false;
    // Taller, same width: every texel keeps its place, only rows are added.
    image_.height *= 2;
    const std::size_t size = static_cast<std::size_t>(image_.width) * image_.height * 4;
    const std::size_t old = image_.rgba.size();
    image_.rgba.resize(size, 0);
    for (std::size_t i = old; i < size; i += 4) {
      image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
    }
    ++image_.version;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += paddedW;
  shelfHeight_ = std::max(shelfHeight_, paddedH);
  return true;
}

const FontAtlas::BakedGlyph* FontAtlas::Bake(char32_t codePoint, float pixelSize) {
  const float size = BakeSize(pixelSize);
  const int glyph = GlyphIndex(codePoint);
  const std::uint64_t key = BakeKey(glyph, size);
  if (auto it = baked_.find(key); it != baked_.end()) return &it->second;

  BakedGlyph baked;
  baked.bakedSize = size;
  const float s = Scale(size);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
  const int w = x1 - x0;
  const int h = y1 - y0;
  // A blank such as a space takes no room but is still stored, with empty texels, so a null result
  // means only that no room was found.
  if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&impl_->info, glyph)) {
    int ax = 0, ay = 0;
    if (!Allocate(w, h, ax, ay)) {
      // The failure is not stored, so each later request tries again; the flag keeps the log to
      // one warning.
      if (!reportedFull_) {
        engine::Log::Warning("font " + name_ + ": the glyph atlas is full; some text is not drawn");
        reportedFull_ = true;
      }
      return nullptr;
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, s, s, glyph);
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const std::size_t texel = (static_cast<std::size_t>(ay + row) * image_.width + ax + col);
        image_.rgba[texel * 4 + 3] = coverage[static_cast<std::size_t>(row) * w + col];
      }
    }
    ++image_.version;
    // Kept in texels rather than as fractions of the image, so the numbers stay right when the
    // atlas grows taller.
    baked.texels = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w),
                    static_cast<float>(h)};
    // stb's box is y down from the baseline; ours is y up.
    baked.offset = {static_cast<float>(x0), static_cast<float>(-y0)};
  }
  // unordered_map keeps its elements in place when it grows and nothing is erased, so the pointer
  // is good for the atlas's lifetime.
  return &baked_.emplace(key, baked).first->second;
}

}  // namespace app
