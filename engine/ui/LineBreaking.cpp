/*
 * Answers the wrapping questions of text layout by looking characters up in two fixed sets and
 * combining the answers for a neighbouring pair; nothing is stored between calls.
 */
#include "engine/ui/LineBreaking.h"

#include <string_view>

namespace engine::line_breaking {
namespace {

constexpr std::u32string_view kNoStart =
    U"、。，．,.!?！？)]}）」』】〕〉》］｝〙〗〟’”"
    U"ーぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"・：；:;…‥々ゝゞヽヾ〜～％";
constexpr std::u32string_view kNoEnd = U"([{（「『【〔〈《［｛〘〖〝‘“";

}  // namespace

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u3000';
}

bool CannotStartLine(char32_t c) { return kNoStart.find(c) != std::u32string_view::npos; }

bool CannotEndLine(char32_t c) { return kNoEnd.find(c) != std::u32string_view::npos; }

bool IsWordBreak(char32_t before, char32_t after) {
  // Of several spaces in a row only the last allows a break, so they all stay on the line before.
  return IsSpace(before) && !IsSpace(after) && !CannotStartLine(after);
}

bool CanSplitWordBetween(char32_t before, char32_t after) {
  return !CannotStartLine(after) && !CannotEndLine(before);
}

}  // namespace engine::line_breaking
