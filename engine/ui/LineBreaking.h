#pragma once

namespace engine {

// Where a line of text may wrap. Latin text wraps after spaces; Japanese (and other CJK)
// text has no spaces and wraps between any two characters, except that closing
// punctuation, small kana and the prolonged sound mark never start a line and opening
// brackets never end one (kinsoku).
namespace line_breaking {

// ASCII space and tab: a line may wrap after them, and they hang past its end.
bool IsSpace(char32_t c);
// Draws nothing: spaces, the ideographic space, line breaks.
bool IsBlank(char32_t c);
bool IsCjk(char32_t c);
bool CannotStartLine(char32_t c);
bool CannotEndLine(char32_t c);
// Whether a line may end after `before` and the next begin with `after`.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace line_breaking
}  // namespace engine
