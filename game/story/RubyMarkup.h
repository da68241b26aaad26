#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// One "[" base ":" reading "]" group of a marked-up text, by the code-point indices its
// base takes in the text without markup.
struct RubyGroup {
  int first = 0;  // first base character
  int last = 0;   // last base character
  std::string reading;
};

struct RubyMarkup {
  std::string text;  // without markup
  std::vector<RubyGroup> groups;
};

// Reads the ruby groups of a marked-up text (UTF-8). A group needs a base; neither part
// may hold a markup character. A text without a complete group comes back unchanged;
// in a text with groups, markup characters outside them (a "]" or ":" before a group's
// "[", a "[" that opens no group) are left out rather than shown.
RubyMarkup ParseRubyMarkup(std::string_view marked);

// The text without its rich-text tags, as the text components count characters.
std::string WithoutTags(std::string_view text);

}  // namespace game
