#pragma once

#include <string_view>

#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

inline constexpr int kMaxWindowSide = 8192;

// "WxH" as the command line gives window and picture sizes ("1280x720"): two whole
// numbers from 1 to kMaxWindowSide; anything else is refused with the reason.
engine::Result<engine::Vector2Int> ParseSize(std::string_view text);

}  // namespace app
