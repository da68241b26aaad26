/*
 * Decodes UTF-8 in one pass: the lead byte gives the length and first bits, each continuation byte
 * adds six more, and the finished value is then checked.
 */
#include "app/render/Utf8.h"

namespace app {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t value = 0;
    // The smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is rejected
    // as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    int taken = 1;
    while (taken < length && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
      value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    const bool complete = taken == length;
    const bool valid =
        complete && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    out.push_back(valid ? value : kReplacementCharacter);
    // Skips only the bytes taken, so the byte that broke a sequence is read afresh: E2 41 gives a
    // mark and then A.
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

}  // namespace app
