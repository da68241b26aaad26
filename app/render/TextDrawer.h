#pragma once

#include <string_view>
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/UiProjection.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextLayout.h"

namespace app {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float pixelSize = 32.0f;  // screen pixels
  engine::Color color = engine::Color::Black();
  TextAlign align = TextAlign::Left;
  float maxWidth = 0.0f;  // screen pixels; 0 never wraps
  float lineSpacing = 1.0f;
};

// Turns laid-out text into glyph quads from a font atlas. Layout is the engine's (the UI's
// own), measured with the atlas's font, so what is drawn is what the UI measured. Glyphs
// are baked at the drawn output size so they stay sharp.
class TextDrawer {
 public:
  explicit TextDrawer(FontAtlas& atlas, float pixelScale = 1.0f)
      : atlas_(atlas), scale_(pixelScale) {}

  // Plain text (no tags) whose box has its top-left corner at topLeft, in the game's
  // screen pixels (origin bottom left). Returns the layout in screen pixels.
  engine::TextLayout Draw(DrawList& list, std::string_view utf8, engine::Vector2 topLeft,
                          const TextStyle& style, int layer, float depth = 0.0f);
  // The layout Draw would make with the box's top-left corner at the origin.
  engine::TextLayout Measure(std::string_view utf8, const TextStyle& style) const;

  // The visible characters of a layout, from their local space through the projection;
  // each character's colour is multiplied by tint.
  void DrawCharacters(DrawList& list, const std::vector<engine::TextCharacterInfo>& characters,
                      const UiProjection& projection, engine::Color tint, int layer,
                      float depth = 0.0f);

 private:
  engine::TextLayout LayOut(std::string_view utf8, const TextStyle& style,
                            engine::Vector2 topLeft) const;

  FontAtlas& atlas_;
  float scale_;
};

}  // namespace app
