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

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u3000';
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool CannotStartLine(char32_t c) { return kNoStart.find(c) != std::u32string_view::npos; }

bool CannotEndLine(char32_t c) { return kNoEnd.find(c) != std::u32string_view::npos; }

bool CanBreakBetween(char32_t before, char32_t after) {
  if (CannotStartLine(after) || CannotEndLine(before) || IsSpace(after)) return false;
  if (IsSpace(before)) return true;
  return IsCjk(before) || IsCjk(after);
}

}  // namespace engine::line_breaking
