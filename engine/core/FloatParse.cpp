#include "engine/core/FloatParse.h"

#include <locale>
#include <sstream>
#include <string>

namespace engine {

// A stream in the classic locale rather than std::from_chars, which libc++ 13 (the
// browser build's) has only for integers. Rich-text sizes are few and short.
std::optional<float> ParseDecimalFloat(std::string_view text) {
  if (text.empty() || text.front() == '+' || text.front() == ' ') return std::nullopt;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  float value = 0.0f;
  in >> std::noskipws >> value;
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return value;
}

}  // namespace engine
