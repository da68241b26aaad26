/*
 * Answers the text layout's measuring calls by passing each to the font atlas at the requested
 * size. The vertical measures share one source, VerticalMetrics, and atlas_ must not be null, as
 * no call checks it.
 */
#include "app/render/AtlasFontMetrics.h"

namespace app {

float AtlasFontMetrics::Advance(char32_t codePoint, float fontSize) const {
  return atlas_->Advance(codePoint, fontSize);
}

float AtlasFontMetrics::Ascender(float fontSize) const {
  return atlas_->VerticalMetrics(fontSize).ascent;
}

float AtlasFontMetrics::Descender(float fontSize) const {
  return atlas_->VerticalMetrics(fontSize).descent;
}

float AtlasFontMetrics::LineHeight(float fontSize) const {
  return atlas_->VerticalMetrics(fontSize).LineHeight();
}

float AtlasFontMetrics::Kerning(char32_t left, char32_t right, float fontSize) const {
  return atlas_->Kerning(left, right, fontSize);
}

}  // namespace app
