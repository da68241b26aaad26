#pragma once

#include "engine/math/Rect.h"

namespace app {

// Vertical metrics at one pixel size, y up from the baseline.
struct FontVerticalMetrics {
  float ascent = 0.0f;   // above the baseline, positive
  float descent = 0.0f;  // below the baseline, negative
  float lineGap = 0.0f;
  float LineHeight() const { return ascent - descent + lineGap; }
};

// What text layout needs to know of a font, at any pixel size (the em square's height
// in pixels, which is what a text's font size means). Kept free of any rendering so that
// the UI's text layout can measure text headless; the renderer's font atlas implements it
// from the real font, tests use a fixed fake.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  virtual FontVerticalMetrics VerticalMetrics(float pixelSize) const = 0;
  // Whether the font has an outline for the code point (others draw as its missing mark).
  virtual bool HasGlyph(char32_t codePoint) const = 0;
  // Pen advance after the code point.
  virtual float Advance(char32_t codePoint, float pixelSize) const = 0;
  // Extra advance between a pair (usually negative or zero).
  virtual float Kerning(char32_t left, char32_t right, float pixelSize) const = 0;
  // The inked rectangle relative to the pen on the baseline, y up; empty for blanks.
  virtual engine::Rect InkBounds(char32_t codePoint, float pixelSize) const = 0;
};

}  // namespace app
