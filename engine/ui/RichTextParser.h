#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// One character of a text after its tags have been read.
struct StyledCharacter {
  char32_t codePoint = 0;
  float fontSize = 0.0f;
  std::optional<Color> color;  // from a colour tag; else the text's own colour
  bool bold = false;
  bool italic = false;
};

// Reads the tags of a rich text: <b>, <i>, <size=N> (N in canvas units), <color=#RRGGBB>,
// <color=#RRGGBBAA> and <color=name> (the usual web colour names; values may be quoted),
// each closed by its </b>, </i>, </size>, </color>. Tags nest; a closing tag ends the
// latest open tag of its kind. Whatever is not one of these tags (an unknown name, a bad
// value, a closing tag with nothing open, a '<' without '>') stays in the text as
// ordinary characters, as it is written. Without richText every character is literal.
std::vector<StyledCharacter> ParseRichText(std::u32string_view text, float fontSize, bool richText);

}  // namespace engine
