/*
 * Splits marked-up text into plain text and readings in one pass from left to right, and strips
 * rich-text tags. It works on decoded code points, so that indices count characters and not bytes.
 */
#include "game/story/RubyMarkup.h"

#include "engine/ui/RichTextParser.h"
#include "engine/ui/Utf8.h"

namespace game {
namespace {

constexpr char32_t kOpen = U'[';
constexpr char32_t kSplit = U':';
constexpr char32_t kClose = U']';

bool IsMarkup(char32_t c) { return c == kOpen || c == kSplit || c == kClose; }

// The index of the first markup character at or after `from`, or the text's size.
std::size_t NextMarkup(const std::u32string& text, std::size_t from) {
  while (from < text.size() && !IsMarkup(text[from])) ++from;
  return from;
}

}  // namespace

RubyMarkup ParseRubyMarkup(std::string_view marked) {
  const std::u32string text = engine::DecodeUtf8(marked);
  std::u32string shown;
  RubyMarkup out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t mark = NextMarkup(text, i);
    shown.append(text, i, mark - i);
    if (mark == text.size()) break;
    i = mark + 1;  // a stray markup character is left out
    if (text[mark] != kOpen) continue;
    const std::size_t split = NextMarkup(text, mark + 1);
    // After a failed group, `i` still stands just behind the bracket, so the contents are read
    // again as plain text. "[a[b:c]" thus gives "ab" with one group, whose first and last are both
    // 1.
    if (split == text.size() || text[split] != kSplit || split == mark + 1) continue;
    const std::size_t close = NextMarkup(text, split + 1);
    if (close == text.size() || text[close] != kClose) continue;
    RubyGroup group;
    // Indices count in the text built so far: "x[ab:r]" gives first 1 and last 2.
    group.first = static_cast<int>(shown.size());
    shown.append(text, mark + 1, split - mark - 1);
    group.last = static_cast<int>(shown.size()) - 1;
    group.reading =
        engine::EncodeUtf8(std::u32string_view(text).substr(split + 1, close - split - 1));
    out.groups.push_back(std::move(group));
    i = close + 1;
  }
  out.text = out.groups.empty() ? std::string(marked) : engine::EncodeUtf8(shown);
  return out;
}

// Keeps just the characters the rich-text parser yields, encoded again as UTF-8.
std::string WithoutTags(std::string_view text) {
  std::string out;
  for (const engine::StyledCharacter& c :
       engine::ParseRichText(engine::DecodeUtf8(text), 1.0f, true)) {
    engine::AppendUtf8(c.codePoint, out);
  }
  return out;
}

}  // namespace game
