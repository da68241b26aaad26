#include "app/commands/CommandArguments.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "app/desktop/SizeArgument.h"

namespace app {

engine::Result<int> ReadWholeNumber(const std::string& text, std::string_view option, int min,
                                    int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    return engine::Fail(std::string(option) + " '" + text + "': expected a whole number from " +
                        std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

engine::Result<engine::Vector2Int> ReadSizeOption(const std::string& text) {
  auto size = ParseSize(text);
  if (!size) return engine::Fail("--size: " + size.ErrorMessage());
  return *size;
}

int FailCommand(std::string_view verb, std::string message) {
  std::replace(message.begin(), message.end(), '\n', ' ');
  std::cerr << "railbook " << verb << ": " << message << "\n";
  return 1;
}

}  // namespace app
