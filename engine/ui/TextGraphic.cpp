/*
 * Holds a text's settings and builds its layout only when a query needs it. A setter that sees a
 * real change just marks the layout dirty. Layout() then decodes the UTF-8, parses the tags and
 * lays the characters out with the font found by name, and keeps the result for later queries.
 */
#include "engine/ui/TextGraphic.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextParser.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/Utf8.h"

namespace engine {

void TextGraphic::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void TextGraphic::SetFontSize(float size) {
  // The comparison is false for NaN as well, so NaN becomes 0 and cannot defeat the equality test
  // below.
  size = size > 0.0f ? size : 0.0f;
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void TextGraphic::SetFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  dirty_ = true;
}

void TextGraphic::SetAlignment(TextAnchor alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  dirty_ = true;
}

void TextGraphic::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  dirty_ = true;
}

void TextGraphic::SetHorizontalOverflow(HorizontalWrapMode mode) {
  if (mode == horizontalOverflow_) return;
  horizontalOverflow_ = mode;
  dirty_ = true;
}

void TextGraphic::SetVerticalOverflow(VerticalWrapMode mode) {
  if (mode == verticalOverflow_) return;
  verticalOverflow_ = mode;
  dirty_ = true;
}

void TextGraphic::SetRichTextSupport(bool richText) {
  if (richText == richText_) return;
  richText_ = richText;
  dirty_ = true;
}

void TextGraphic::SetMaxVisibleCharacters(int count) {
  count = count > 0 ? count : 0;
  if (count == maxVisible_) return;
  maxVisible_ = count;
  dirty_ = true;
}

// The reference is to the cached member, so a later query that rebuilds replaces what it shows.
const TextLayout& TextGraphic::Layout() const {
  const RectTransform* rect = GetRectTransform();
  const Rect area = rect ? rect->GetRect() : Rect{};
  const UiFonts& fonts = GetWorld().Service<UiFonts>();
  const Color color = GetColor();
  const bool colorChanged = color.r != layoutColor_.r || color.g != layoutColor_.g ||
                            color.b != layoutColor_.b || color.a != layoutColor_.a;
  // The colour, the rectangle and the fonts do not pass through the setters here, so they are
  // compared with the values of the last build.
  if (!dirty_ && area == layoutRect_ && fonts.Version() == layoutFonts_ && !colorChanged) {
    return layout_;
  }
  TextLayoutSettings settings;
  settings.rect = area;
  settings.alignment = alignment_;
  settings.horizontalOverflow = horizontalOverflow_;
  settings.verticalOverflow = verticalOverflow_;
  settings.lineSpacing = lineSpacing_;
  settings.color = color;
  settings.maxVisibleCharacters = maxVisible_;
  layout_ = LayoutText(ParseRichText(DecodeUtf8(text_), fontSize_, richText_), fonts.Find(font_),
                       settings);
  dirty_ = false;
  layoutRect_ = area;
  layoutColor_ = color;
  layoutFonts_ = fonts.Version();
  ++layoutVersion_;
  return layout_;
}

std::string TextGraphic::PlainText() const {
  std::string out;
  // Characters on cut-off lines or past the visible count are included, since the layout keeps
  // entries for them too.
  for (const TextCharacterInfo& c : Characters()) AppendUtf8(c.character, out);
  return out;
}

}  // namespace engine
