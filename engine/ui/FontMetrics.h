#pragma once

namespace engine {

// What text layout needs to know of a font at a font size (the em square's height in
// canvas units, which is what a text's font size means). Lengths are in the same units,
// y up from the baseline. The desktop fills it from the real font; tests and headless
// runs use FixedFontMetrics, so layout is the same on every machine.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  // Pen advance after the code point.
  virtual float Advance(char32_t codePoint, float fontSize) const = 0;
  // Top of the font's tallest glyphs above the baseline (positive).
  virtual float Ascender(float fontSize) const = 0;
  // Bottom of its deepest glyphs, below the baseline (negative).
  virtual float Descender(float fontSize) const = 0;
  // Baseline to baseline of two lines at line spacing 1 (ascender - descender + gap).
  virtual float LineHeight(float fontSize) const = 0;
  // Extra advance between a pair, usually zero or negative.
  virtual float Kerning(char32_t left, char32_t right, float fontSize) const {
    (void)left;
    (void)right;
    (void)fontSize;
    return 0.0f;
  }
};

}  // namespace engine
