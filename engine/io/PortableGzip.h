#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Gzip without zlib, for the browser build: stb's deflate writes, our own Inflate reads.
// Same contract and messages as GzipCompress / GzipDecompress (engine/io/Gzip.h).
Result<std::vector<uint8_t>> PortableGzipCompress(std::span<const uint8_t> input);
Result<std::vector<uint8_t>> PortableGzipDecompress(std::span<const uint8_t> input,
                                                    size_t maxOutputBytes);

}  // namespace engine
