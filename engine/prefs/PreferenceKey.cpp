/*
 * Checks preference keys for strict UTF-8 and renders them for messages, escaping byte by byte
 * when the check fails.
 */
#include "engine/prefs/PreferenceKey.h"

#include <nlohmann/json.hpp>

namespace engine {

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  // Being past the end counts as a failed match, so a sequence cut short is refused without
  // reading beyond the text.
  auto continuation = [&](size_t at, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= lo && byte <= hi;
  };
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    bool ok = false;
    if (lead <= 0x7F) {
      length = 1;
      ok = true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      ok = continuation(i + 1);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // The second byte carries the extra limits: E0 80 would be an overlong form, and ED A0 would
      // begin a surrogate.
      const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = lead == 0xED ? 0x9F : 0xBF;
      ok = continuation(i + 1, lo, hi) && continuation(i + 2);
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      // Likewise F0 80 would be overlong, and F4 90 would lie above U+10FFFF.
      const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = lead == 0xF4 ? 0x8F : 0xBF;
      ok = continuation(i + 1, lo, hi) && continuation(i + 2) && continuation(i + 3);
    }
    if (!ok) return false;
    i += length;
  }
  return true;
}

std::string QuotedKey(std::string_view key) {
  // The JSON writer throws on invalid UTF-8, hence the separate path below.
  if (IsValidUtf8(key)) return nlohmann::json(std::string(key)).dump();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace engine
