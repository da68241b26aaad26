#pragma once

#include <string>

#include "engine/scene/ComponentType.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

// The plain UI text. With richText (the default) it reads the same tags as RichText;
// without, every character shows as written. All of it is always visible.
class Text final : public TextGraphic {
 public:
  static constexpr float kDefaultFontSize = 14.0f;

  Text() : TextGraphic(Color{0.196f, 0.196f, 0.196f, 1.0f}, kDefaultFontSize) {}

  bool IsRichText() const { return SupportsRichText(); }
  void SetRichText(bool richText) { SetRichTextSupport(richText); }

  std::string TypeName() const override { return "Text"; }
  static void Describe(ComponentType<Text>& type);
};

}  // namespace engine
