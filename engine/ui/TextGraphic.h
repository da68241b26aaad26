#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// What the two text components share: a UTF-8 text drawn in the rectangle with a font
// (by name, measured through UiFonts), a size, an alignment, a line spacing and the
// wrap modes. The layout (one entry per character of the text without its tags, line
// breaks included) is rebuilt when it is asked for and something it depends on has
// changed: a value below, the colour, the rectangle, or the fonts.
class TextGraphic : public Graphic {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  // Not below 0.
  void SetFontSize(float size);
  const std::string& Font() const { return font_; }
  void SetFont(std::string font);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode);
  VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode mode);
  bool SupportsRichText() const { return richText_; }

  const TextLayout& Layout() const;
  const std::vector<TextCharacterInfo>& Characters() const { return Layout().characters; }
  const std::vector<TextLineInfo>& Lines() const { return Layout().lines; }
  int CharacterCount() const { return static_cast<int>(Characters().size()); }
  int LineCount() const { return static_cast<int>(Lines().size()); }
  // The text as shown: without its tags.
  std::string PlainText() const;
  // The size the text takes: its widest line by the height of its lines.
  Vector2 PreferredSize() const { return Layout().size; }

  // Forces the next query to lay the text out again.
  void SetLayoutDirty() { dirty_ = true; }
  // Counts the layouts built, so readers can tell a new one.
  int LayoutVersion() const { return layoutVersion_; }

 protected:
  TextGraphic(Color color, float fontSize) : Graphic(color), fontSize_(fontSize) {}

  void SetRichTextSupport(bool richText);
  void SetMaxVisibleCharacters(int count);
  int MaxVisibleCharacters() const { return maxVisible_; }

  template <class T>
  static void DescribeText(ComponentType<T>& type) {
    DescribeGraphic(type);
    type.Setter("text", &TextGraphic::SetText)
        .Setter("font", &TextGraphic::SetFont)
        .Setter("fontSize", &TextGraphic::SetFontSize)
        .Setter("alignment", &TextGraphic::SetAlignment,
                {{"UpperLeft", TextAnchor::UpperLeft},
                 {"UpperCenter", TextAnchor::UpperCenter},
                 {"UpperRight", TextAnchor::UpperRight},
                 {"MiddleLeft", TextAnchor::MiddleLeft},
                 {"MiddleCenter", TextAnchor::MiddleCenter},
                 {"MiddleRight", TextAnchor::MiddleRight},
                 {"LowerLeft", TextAnchor::LowerLeft},
                 {"LowerCenter", TextAnchor::LowerCenter},
                 {"LowerRight", TextAnchor::LowerRight}})
        .Setter("lineSpacing", &TextGraphic::SetLineSpacing)
        .Setter("horizontalOverflow", &TextGraphic::SetHorizontalOverflow,
                {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}})
        .Setter(
            "verticalOverflow", &TextGraphic::SetVerticalOverflow,
            {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  }

 private:
  std::string text_;
  std::string font_;
  float fontSize_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Overflow;
  bool richText_ = true;
  int maxVisible_ = std::numeric_limits<int>::max();

  // The layout and what it was built from; rebuilt from const queries, hence mutable.
  mutable TextLayout layout_;
  mutable bool dirty_ = true;
  mutable Rect layoutRect_;
  mutable Color layoutColor_;
  mutable int layoutFonts_ = -1;
  mutable int layoutVersion_ = 0;
};

}  // namespace engine
