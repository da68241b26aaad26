#pragma once

#include <limits>
#include <string>

#include "engine/scene/ComponentType.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

// The rich-text component: always reads tags (see ParseRichText), and shows only its
// first visibleCharacterCount characters (counted without tags, line breaks included),
// which is how texts type themselves out. The hidden characters keep their places, so
// a text that types out never moves.
class RichText final : public TextGraphic {
 public:
  static constexpr float kDefaultFontSize = 36.0f;
  static constexpr int kAllCharacters = std::numeric_limits<int>::max();

  RichText() : TextGraphic(Color::White(), kDefaultFontSize) {}

  // As set (kAllCharacters unless limited); not below 0.
  int VisibleCharacterCount() const { return MaxVisibleCharacters(); }
  void SetVisibleCharacterCount(int count) { SetMaxVisibleCharacters(count); }

  std::string TypeName() const override { return "RichText"; }
  static void Describe(ComponentType<RichText>& type);
};

}  // namespace engine
