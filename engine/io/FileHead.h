#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// The first bytes of a file and its size, without reading the rest.
struct FileHead {
  std::vector<std::uint8_t> bytes;  // at most the count asked for
  std::uint64_t size = 0;
};

Result<FileHead> ReadFileHead(const std::filesystem::path& path, std::size_t count);

}  // namespace engine
