#pragma once

#include <optional>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

// "#RRGGBB" or "#RRGGBBAA" (either case); none for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
