#include "app/render/TextDrawer.h"

#include <cmath>
#include <vector>

namespace app {
namespace {

TextLayoutOptions OptionsFor(const TextStyle& style, float scale) {
  TextLayoutOptions options;
  options.pixelSize = style.pixelSize * scale;
  options.maxWidth = style.maxWidth * scale;
  options.align = style.align;
  options.lineSpacing = style.lineSpacing;
  return options;
}

// Back to screen pixels for the caller.
void Unscale(TextLayoutResult& layout, float scale) {
  if (scale == 1.0f) return;
  for (LaidOutGlyph& g : layout.glyphs) {
    g.pen = g.pen / scale;
    g.advance /= scale;
  }
  for (float& w : layout.lineWidths) w /= scale;
  layout.metrics = {layout.metrics.ascent / scale, layout.metrics.descent / scale,
                    layout.metrics.lineGap / scale};
  layout.lineHeight /= scale;
  layout.size = layout.size / scale;
}

}  // namespace

TextLayoutResult TextDrawer::Measure(std::string_view utf8, const TextStyle& style) const {
  TextLayoutResult layout = LayoutText(atlas_, utf8, OptionsFor(style, scale_));
  Unscale(layout, scale_);
  return layout;
}

TextLayoutResult TextDrawer::Draw(DrawList& list, std::string_view utf8, engine::Vector2 topLeft,
                                  const TextStyle& style, int layer, float depth) {
  const TextLayoutOptions options = OptionsFor(style, scale_);
  TextLayoutResult layout = LayoutText(atlas_, utf8, options);
  const engine::Color32 color = style.color.ToRgba8();
  const engine::Vector2 origin = topLeft * scale_;
  std::vector<GlyphQuad> quads;
  quads.reserve(layout.glyphs.size());
  for (const LaidOutGlyph& g : layout.glyphs) {
    const FontAtlas::BakedGlyph* baked = atlas_.Bake(g.codePoint, options.pixelSize);
    if (!baked || baked->texels.width <= 0.0f) continue;
    const float k = options.pixelSize / baked->bakedSize;
    // Whole-pixel pens keep glyphs baked at the drawn size crisp.
    const float penX = std::round(origin.x + g.pen.x);
    const float baseline = std::round(origin.y + g.pen.y);
    const float left = penX + baked->offset.x * k;
    const float top = baseline + baked->offset.y * k;
    const float height = baked->texels.height * k;
    quads.push_back(
        GlyphQuad{{left, top - height, baked->texels.width * k, height}, baked->texels, color});
  }
  list.AddGlyphs(quads, atlas_.Texture(), layer, depth);
  Unscale(layout, scale_);
  return layout;
}

}  // namespace app
