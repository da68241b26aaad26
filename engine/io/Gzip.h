#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// One gzip member (RFC 1952, deflate at the default level, time stamp 0).
Result<std::vector<uint8_t>> GzipCompress(std::span<const uint8_t> input);

// Inflates gzip data 4096 bytes at a time. Rejects data that is not gzip, truncated or
// corrupt streams (bad CRC or length), and output beyond maxOutputBytes, so a small
// hostile file cannot exhaust memory. Several members back to back (as `cat a.gz b.gz`
// makes) are accepted and give the concatenation of their contents, as RFC 1952 allows;
// anything after a member that is not another complete member is an error.
Result<std::vector<uint8_t>> GzipDecompress(std::span<const uint8_t> input, size_t maxOutputBytes);

}  // namespace engine
