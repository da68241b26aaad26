#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Replaces `path` with `bytes` so that a reader (or a crash) sees either the old file or
// the complete new one, never a torn write: the data goes to a temporary file in the same
// directory, is flushed to disk, then renamed over the target. On failure the temporary
// is removed and the old file is left as it was.
Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Reads a whole file, refusing files larger than maxBytes.
Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes);

}  // namespace engine
