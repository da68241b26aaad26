#pragma once

#include <memory>

#include "app/render/FontAtlas.h"
#include "engine/ui/FontMetrics.h"

namespace app {

// The real font's measures for the engine's text layout, so the UI lays text out with
// the same advances the glyphs are drawn with. Font sizes are canvas units; the font
// scales linearly, so they measure like pixels. Shares the atlas with the renderer and
// keeps it alive while the world's fonts hold it.
class AtlasFontMetrics final : public engine::FontMetrics {
 public:
  explicit AtlasFontMetrics(std::shared_ptr<const FontAtlas> atlas) : atlas_(std::move(atlas)) {}

  float Advance(char32_t codePoint, float fontSize) const override;
  float Ascender(float fontSize) const override;
  float Descender(float fontSize) const override;
  float LineHeight(float fontSize) const override;
  float Kerning(char32_t left, char32_t right, float fontSize) const override;

 private:
  std::shared_ptr<const FontAtlas> atlas_;
};

}  // namespace app
