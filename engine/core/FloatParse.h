#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The whole of `text` as a float written in the C locale's decimal form ("12", "0.5",
// "1e3", "-2"); nothing else (no leading space or plus sign, nothing after the number).
std::optional<float> ParseDecimalFloat(std::string_view text);

}  // namespace engine
