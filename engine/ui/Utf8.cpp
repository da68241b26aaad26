/*
 * Converts between UTF-8 and code points, putting U+FFFD in place of what is not valid in both
 * directions. Decoding takes the length from the lead byte, gathers six bits from each
 * continuation byte and checks the finished value; encoding works one code point at a time.
 */
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80u) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0u) == 0xC0u) {
      length = 2;
      value = lead & 0x1Fu;
      minimum = 0x80;
    } else if ((lead & 0xF0u) == 0xE0u) {
      length = 3;
      value = lead & 0x0Fu;
      minimum = 0x800;
    } else if ((lead & 0xF8u) == 0xF0u) {
      length = 4;
      value = lead & 0x07u;
      minimum = 0x10000;
    }
    // Length is still 0 for a stray continuation byte or a lead of no known form, so those fail
    // here. The size test keeps the loop inside the text.
    bool ok = length > 0 && i + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      ok = IsContinuation(byte);
      // For the bytes E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
      value = (value << 6) | (byte & 0x3Fu);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    ok = ok && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (ok) {
      out.push_back(value);
      i += length;
    } else {
      out.push_back(kReplacement);
      // Skipping just one byte keeps a valid character that follows a broken sequence: E2 41 gives
      // U+FFFD, then A.
      ++i;
    }
  }
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

}  // namespace engine
