#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Code points of UTF-8 text. Every malformed sequence (stray continuation byte, truncated
// sequence, overlong form, surrogate, value above U+10FFFF) becomes one U+FFFD, and
// decoding carries on with the next byte, so bad text shows as marks, never as garbage.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace app
