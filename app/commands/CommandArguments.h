#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

// A whole number option from the command line, from `min` to `max`; the message names the
// option and the text given.
engine::Result<int> ReadWholeNumber(const std::string& text, std::string_view option, int min,
                                    int max);

// "--size WxH"; the message names the option.
engine::Result<engine::Vector2Int> ReadSizeOption(const std::string& text);

// Prints "railbook VERB: message" as one line on stderr and gives the exit code 1.
int FailCommand(std::string_view verb, std::string message);

}  // namespace app
