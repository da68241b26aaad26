#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/TextureImage.h"
#include "engine/core/Result.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace app {

// Vertical metrics at one pixel size, y up from the baseline.
struct FontVerticalMetrics {
  float ascent = 0.0f;   // above the baseline, positive
  float descent = 0.0f;  // below the baseline, negative
  float lineGap = 0.0f;
  float LineHeight() const { return ascent - descent + lineGap; }
};

// A TrueType font and the atlas its glyphs are baked into as text needs them. Glyphs are
// baked per whole pixel size; the atlas is white with the coverage in alpha, so quads
// take their colour from the vertex colour. When a bake does not fit, the atlas grows
// taller, keeping every baked glyph where it is.
class FontAtlas final {
 public:
  struct BakedGlyph {
    engine::Rect texels;  // in the atlas, y down; empty for blank glyphs
    // Bitmap top-left corner relative to the pen on the baseline, y up, at bakedSize.
    engine::Vector2 offset;
    float bakedSize = 0.0f;
  };

  static constexpr int kAtlasWidth = 1024;
  static constexpr int kMaxAtlasHeight = 4096;

  // texture is the id draw lists use for this atlas.
  static engine::Result<std::unique_ptr<FontAtlas>> LoadFile(const std::string& path,
                                                             TextureId texture);
  static engine::Result<std::unique_ptr<FontAtlas>> FromBytes(std::vector<unsigned char> bytes,
                                                              std::string name, TextureId texture);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  const std::string& Name() const { return name_; }
  TextureId Texture() const { return texture_; }
  const TextureImage& Image() const { return image_; }
  std::size_t BakedCount() const { return baked_.size(); }

  // The glyph at the whole pixel size nearest pixelSize, baked on first use; null when
  // the atlas is full.
  const BakedGlyph* Bake(char32_t codePoint, float pixelSize);
  static float BakeSize(float pixelSize);

  // Measures at any pixel size (the em square's height in pixels); the UI measures
  // through these (AtlasFontMetrics), so layout and drawing agree.
  FontVerticalMetrics VerticalMetrics(float pixelSize) const;
  // Whether the font has an outline for the code point (others draw as its missing mark).
  bool HasGlyph(char32_t codePoint) const;
  // Pen advance after the code point.
  float Advance(char32_t codePoint, float pixelSize) const;
  // Extra advance between a pair (usually negative or zero).
  float Kerning(char32_t left, char32_t right, float pixelSize) const;
  // The inked rectangle relative to the pen on the baseline, y up; empty for blanks.
  engine::Rect InkBounds(char32_t codePoint, float pixelSize) const;

 private:
  struct Impl;
  FontAtlas(std::unique_ptr<Impl> impl, std::string name, TextureId texture);

  int GlyphIndex(char32_t codePoint) const;
  float Scale(float pixelSize) const;
  // Room for a w x h bitmap (padding included); grows the atlas when needed.
  bool Allocate(int w, int h, int& x, int& y);

  std::unique_ptr<Impl> impl_;
  std::string name_;
  TextureId texture_;
  TextureImage image_;
  mutable std::unordered_map<char32_t, int> glyphIndices_;
  std::unordered_map<std::uint64_t, BakedGlyph> baked_;  // (glyph index, size)
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool reportedFull_ = false;
};

}  // namespace app
