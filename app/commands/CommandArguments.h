#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

// A whole number option from the command line, from `min` to `max`; the message names the
// option and the text given.
engine::Result<int> ReadWholeNumber(const std::string& text, std::string_view option, int min,
                                    int max);

// "--size WxH"; the message names the option.
engine::Result<engine::Vector2Int> ReadSizeOption(const std::string& text);

// A file the command reads, with the option (or argument) that names it.
struct NamedInput {
  std::string_view option;
  std::filesystem::path file;
};

// Refuses an output file that is one of the inputs, however it is reached (another path
// to it, a symbolic or a hard link): writing it would destroy what the command reads.
engine::Status CheckOutputIsNoInput(std::string_view outputOption,
                                    const std::filesystem::path& output,
                                    std::initializer_list<NamedInput> inputs);

// Prints "railbook VERB: message" as one line on stderr and gives the exit code 1.
int FailCommand(std::string_view verb, std::string message);

// Flushes stdout: 0 when everything printed got out, else 1 with a one-line message.
int FinishStdout(std::string_view verb);

}  // namespace app
