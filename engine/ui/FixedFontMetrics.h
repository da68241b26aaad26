#pragma once

#include "engine/ui/FontMetrics.h"

namespace engine {

// A font whose every glyph has the same box, in fractions of the font size: `advance`
// wide, `ascender` above and `descender` below the baseline, lines `lineGap` apart. The
// default is a square em: at size 10 every glyph is 10 x 10, 8 above and 2 below the
// baseline. Used by tests and by headless runs without a real font.
class FixedFontMetrics final : public FontMetrics {
 public:
  FixedFontMetrics() = default;
  FixedFontMetrics(float advance, float ascender, float descender, float lineGap = 0.0f)
      : advance_(advance), ascender_(ascender), descender_(descender), lineGap_(lineGap) {}

  float Advance(char32_t codePoint, float fontSize) const override {
    (void)codePoint;
    return advance_ * fontSize;
  }
  float Ascender(float fontSize) const override { return ascender_ * fontSize; }
  float Descender(float fontSize) const override { return descender_ * fontSize; }
  float LineHeight(float fontSize) const override {
    return (ascender_ - descender_ + lineGap_) * fontSize;
  }

 private:
  float advance_ = 1.0f;
  float ascender_ = 0.8f;
  float descender_ = -0.2f;
  float lineGap_ = 0.0f;
};

}  // namespace engine
