#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// How a raw deflate stream (RFC 1951) ended.
enum class InflateEnd {
  Done,       // the final block ended
  Truncated,  // the input ran out first
  Corrupt,    // not a valid stream; `problem` says why
  TooLarge,   // the output would pass the limit
};

struct InflateOutcome {
  InflateEnd end = InflateEnd::Done;
  size_t consumed = 0;  // input bytes up to the end of the final block (Done only)
  std::string problem;  // for Corrupt
};

// Decodes one raw deflate stream, appending to `out` while out.size() stays within
// maxOutputBytes. Back references reach only bytes this stream wrote.
InflateOutcome Inflate(std::span<const uint8_t> input, size_t maxOutputBytes,
                       std::vector<uint8_t>& out);

}  // namespace engine
