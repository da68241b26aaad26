#pragma once

namespace engine {

// Where a line of text may wrap. Lines wrap between words, at spaces; the game's
// Japanese texts are written with spaces between words (as books for young children
// are), so a word is never cut in two unless it is longer than a line. Such a word is
// split where it overflows, except that closing punctuation, small kana and the
// prolonged sound mark never start a line and opening brackets never end one (kinsoku).
namespace line_breaking {

// ASCII space, tab and the ideographic space: a line may wrap after them, and they hang
// past its end (never drawn at the start of the next).
bool IsSpace(char32_t c);
// Draws nothing: spaces, the ideographic space, line breaks.
bool IsBlank(char32_t c);
bool CannotStartLine(char32_t c);
bool CannotEndLine(char32_t c);
// Whether the next word may begin a line with `after`, following `before`.
bool IsWordBreak(char32_t before, char32_t after);
// Whether a word too long for a line may be split between the two.
bool CanSplitWordBetween(char32_t before, char32_t after);

}  // namespace line_breaking
}  // namespace engine
