#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/core/Result.h"

namespace engine {

// Adds `bytes` to the end of the file at `path`, creating it when missing; for logs, so
// nothing is flushed to disk. The same files are written as by WriteFileAtomically: regular
// ones, through symbolic links, never read-only ones; the rest is refused.
Status AppendToFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace engine
