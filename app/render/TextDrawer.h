#pragma once

#include <string_view>

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/TextLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace app {

struct TextStyle {
  float pixelSize = 32.0f;  // screen pixels
  engine::Color color = engine::Color::Black();
  TextAlign align = TextAlign::Left;
  float maxWidth = 0.0f;  // screen pixels; 0 never wraps
  float lineSpacing = 1.0f;
};

// Lays text out with a font atlas and adds its glyph quads to a draw list. Positions
// and sizes are the game's screen pixels (origin bottom left); pixelScale maps them to
// output pixels, and glyphs are baked at the output size so they stay sharp.
class TextDrawer {
 public:
  TextDrawer(FontAtlas& atlas, float pixelScale = 1.0f) : atlas_(atlas), scale_(pixelScale) {}

  // topLeft is the text box's top-left corner. Returns the layout in screen pixels.
  TextLayoutResult Draw(DrawList& list, std::string_view utf8, engine::Vector2 topLeft,
                        const TextStyle& style, int layer, float depth = 0.0f);
  // Measures without drawing, in screen pixels.
  TextLayoutResult Measure(std::string_view utf8, const TextStyle& style) const;

 private:
  FontAtlas& atlas_;
  float scale_;
};

}  // namespace app
