#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; every malformed sequence (stray continuation byte, truncated
// or overlong sequence, surrogate, value above U+10FFFF) becomes one U+FFFD and decoding
// goes on with the next byte.
std::u32string DecodeUtf8(std::string_view text);

void AppendUtf8(char32_t codePoint, std::string& out);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
