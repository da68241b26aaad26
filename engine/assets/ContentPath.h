#pragma once

#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Content paths are relative, slash-separated and stay inside the content root: no
// absolute paths, no "..", no backslashes, no empty segments.
Status CheckContentPath(std::string_view path);

}  // namespace engine
