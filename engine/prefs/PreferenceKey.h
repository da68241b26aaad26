#pragma once

#include <string>
#include <string_view>

namespace engine {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): what the JSON
// writer and reader accept as a preference key.
bool IsValidUtf8(std::string_view text);

// For messages: a key as JSON would write it, with bytes that are not UTF-8 as \xNN.
std::string QuotedKey(std::string_view key);

}  // namespace engine
