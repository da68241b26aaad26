/*
 * Splits the text at the first x or X, reads both sides as whole numbers and checks their range
 * last, so a malformed size and one out of range get different messages.
 */
#include "app/desktop/SizeArgument.h"

#include <charconv>
#include <string>

namespace app {
namespace {

bool ParseSide(std::string_view digits, int& value) {
  // from_chars accepts a minus sign, so the first character is checked to be a digit.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Leftover characters fail, as in "1x2x3", whose second side is "2x3"; so does a number too
  // large for int.
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

engine::Result<engine::Vector2Int> ParseSize(std::string_view text) {
  const std::string quoted = "size '" + std::string(text) + "'";
  const std::size_t x = text.find_first_of("xX");
  int width = 0;
  int height = 0;
  if (x == std::string_view::npos || !ParseSide(text.substr(0, x), width) ||
      !ParseSide(text.substr(x + 1), height)) {
    return engine::Fail(quoted + " is not WIDTHxHEIGHT in whole pixels (like 1280x720)");
  }
  if (width < 1 || height < 1 || width > kMaxWindowSide || height > kMaxWindowSide) {
    return engine::Fail(quoted + ": each side must be 1 to " + std::to_string(kMaxWindowSide) +
                        " pixels");
  }
  return engine::Vector2Int{width, height};
}

}  // namespace app
