#pragma once

#include <string>
#include <string_view>

namespace engine {

// Visible characters (UTF-8 code points) of a text; with richText, tags ("<b>", "</color>")
// do not count. A '<' without a closing '>' is an ordinary character.
int VisibleLength(std::string_view text, bool richText);

// The text a reveal shows at progress 0..1: the first floor(progress x n) visible
// characters of `to` (n = its visible length; with every tag met up to there, tags right
// after the last shown character included), followed by what remains of `from` after as
// many visible characters. So a placeholder of the same length is replaced from the
// start, one character at a time; at 1 the result is exactly `to`.
std::string RevealText(std::string_view from, std::string_view to, float progress, bool richText);

}  // namespace engine
