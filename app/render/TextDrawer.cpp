#include "app/render/TextDrawer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/render/AtlasFontMetrics.h"
#include "engine/ui/RichTextParser.h"
#include "engine/ui/Utf8.h"

namespace app {
namespace {

engine::TextAnchor AnchorFor(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return engine::TextAnchor::UpperCenter;
    case TextAlign::Right:
      return engine::TextAnchor::UpperRight;
    case TextAlign::Left:
      break;
  }
  return engine::TextAnchor::UpperLeft;
}

// Big text is baked in steps of 4 pixels: a text that grows or shrinks in a tween would
// otherwise bake every size it passes through and fill the atlas.
// Directions closer to the axes than this draw as upright.
constexpr float kUprightTolerance = 1e-4f;

float BakeRequest(float pixelSize) {
  return pixelSize <= 40.0f ? pixelSize : std::round(pixelSize / 4.0f) * 4.0f;
}

}  // namespace

engine::TextLayout TextDrawer::LayOut(std::string_view utf8, const TextStyle& style,
                                      engine::Vector2 topLeft) const {
  // Borrowed for this call only: the aliasing pointer owns nothing.
  const AtlasFontMetrics font(std::shared_ptr<const FontAtlas>(std::shared_ptr<void>(), &atlas_));
  const auto characters = engine::ParseRichText(engine::DecodeUtf8(utf8), style.pixelSize, false);
  engine::TextLayoutSettings settings;
  settings.alignment = AnchorFor(style.align);
  settings.lineSpacing = style.lineSpacing;
  settings.color = style.color;
  settings.rect = {topLeft.x, topLeft.y, style.maxWidth, 0.0f};
  if (style.maxWidth <= 0.0f) {
    settings.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Unwrapped lines align within the widest one.
    if (style.align != TextAlign::Left) {
      settings.rect.width = engine::LayoutText(characters, font, settings).size.x;
    }
  }
  return engine::LayoutText(characters, font, settings);
}

engine::TextLayout TextDrawer::Measure(std::string_view utf8, const TextStyle& style) const {
  return LayOut(utf8, style, {0.0f, 0.0f});
}

engine::TextLayout TextDrawer::Draw(DrawList& list, std::string_view utf8, engine::Vector2 topLeft,
                                    const TextStyle& style, int layer, float depth) {
  engine::TextLayout layout = LayOut(utf8, style, topLeft);
  const UiProjection screen{{0.0f, 0.0f}, {scale_, 0.0f}, {0.0f, scale_}};
  DrawCharacters(list, layout.characters, screen, engine::Color::White(), layer, depth);
  return layout;
}

void TextDrawer::DrawCharacters(DrawList& list,
                                const std::vector<engine::TextCharacterInfo>& characters,
                                const UiProjection& projection, engine::Color tint, int layer,
                                float depth) {
  const float sx = projection.ScaleX();
  const float sy = projection.ScaleY();
  if (sx <= 0.0f || sy <= 0.0f) return;
  // The element's own directions on the screen; upright ones keep whole-pixel pens.
  const engine::Vector2 right = projection.axisX / sx;
  const engine::Vector2 up = projection.axisY / sy;
  const bool upright = std::fabs(right.y) < kUprightTolerance &&
                       std::fabs(up.x) < kUprightTolerance && right.x > 0.0f && up.y > 0.0f;
  std::vector<GlyphQuad> quads;
  quads.reserve(characters.size());
  for (const engine::TextCharacterInfo& c : characters) {
    if (!c.isVisible) continue;
    const engine::Color color = c.color * tint;
    if (color.a <= 0.5f / 255.0f) continue;
    const float pixelSize = c.fontSize * sy;
    if (pixelSize < 1.0f) continue;
    const FontAtlas::BakedGlyph* baked = atlas_.Bake(c.character, BakeRequest(pixelSize));
    if (!baked || baked->texels.width <= 0.0f) continue;
    const float k = pixelSize / baked->bakedSize;
    const float kx = k * sx / sy;
    const float width = baked->texels.width * kx;
    const float height = baked->texels.height * k;
    const engine::Vector2 pen = projection.Map(c.origin);
    GlyphQuad quad{{0.0f, 0.0f, width, height}, baked->texels, color.ToRgba8()};
    if (upright) {
      // Whole-pixel pens keep glyphs baked at the drawn size crisp.
      const float left = std::round(pen.x) + baked->offset.x * kx;
      const float top = std::round(pen.y) + baked->offset.y * k;
      quad.screen.x = left;
      quad.screen.y = top - height;
    } else {
      const engine::Vector2 corner =
          pen + right * (baked->offset.x * kx) + up * (baked->offset.y * k - height);
      quad.screen.x = corner.x;
      quad.screen.y = corner.y;
      quad.right = right;
      quad.up = up;
    }
    quads.push_back(quad);
    if (c.bold) {
      // Bold is the same glyph again, a little further along the line.
      GlyphQuad thick = quad;
      const engine::Vector2 shifted = engine::Vector2{thick.screen.x, thick.screen.y} +
                                      right * std::max(1.0f, pixelSize / 28.0f);
      thick.screen.x = shifted.x;
      thick.screen.y = shifted.y;
      quads.push_back(thick);
    }
  }
  list.AddGlyphs(quads, atlas_.Texture(), layer, depth);
}

}  // namespace app
