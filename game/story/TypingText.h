#pragma once

#include <string>
#include <string_view>

namespace game {

// Balloons type one character every 0.09 s.
constexpr float kTypingInterval = 0.09f;

// How long a text takes to type: its characters without ruby markup and rich-text tags.
float TypingSeconds(std::string_view shownText);

// The blank a balloon shows before typing: every character of the text without its tags
// that is not a space or a newline becomes a full-width space, so the typed text keeps
// the final line layout from the start.
std::string TypingPlaceholder(std::string_view richText);

}  // namespace game
