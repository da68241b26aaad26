/*
 * Helpers shared by the verbs: readers that turn option text into a checked value or an error
 * naming the option, a guard for output files, and the two ways a command reports its end. The
 * readers print nothing; the caller passes their message on, for example to FailCommand.
 */
#include "app/commands/CommandArguments.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iostream>
#include <system_error>

#include "app/desktop/SizeArgument.h"

namespace app {

engine::Result<int> ReadWholeNumber(const std::string& text, std::string_view option, int min,
                                    int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and takes no plus sign. Overflow shows in ec, and trailing text as
  // in "12x" leaves ptr short of the end.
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

engine::Status CheckOutputIsNoInput(std::string_view outputOption,
                                    const std::filesystem::path& output,
                                    std::initializer_list<NamedInput> inputs) {
  for (const NamedInput& input : inputs) {
    if (input.file.empty()) continue;
    std::error_code ec;
    // Only files that are there can be the same; a missing input fails on its own.
    if (!std::filesystem::equivalent(output, input.file, ec) || ec) continue;
    return engine::Fail(std::string(outputOption) + " " + output.string() + " is the file of " +
                        std::string(input.option) + " (" + input.file.string() +
                        "): writing it would destroy the input");
  }
  return engine::Done{};
}

int FailCommand(std::string_view verb, std::string message) {
  // Messages from a library may span lines, and the report must stay one line.
  std::replace(message.begin(), message.end(), '\n', ' ');
  std::cerr << "railbook " << verb << ": " << message << "\n";
  return 1;
}

int FinishStdout(std::string_view verb) {
  // Cleared first so that a value found after the flush comes from the flush; a stream that had
  // already failed leaves 0 and gets the general text.
  errno = 0;
  std::cout.flush();
  if (std::cout) return 0;
  const int error = errno;
  return FailCommand(
      verb, "cannot write to stdout: " + (error != 0 ? std::generic_category().message(error)
                                                     : std::string("write failed")));
}

}  // namespace app
