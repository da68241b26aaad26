// Feeds arbitrary bytes to both gzip readers: zlib's (the desktop's) and the portable one
// (the browser build's, with our own inflate). Beyond "no crash", they must agree: one
// accepts what the other accepts, with the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/io/Gzip.h"
#include "engine/io/PortableGzip.h"

namespace {

// Small, so that any allocation near libFuzzer's -malloc_limit_mb is a bug.
constexpr size_t kMaxOutputBytes = size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const auto zlib = engine::GzipDecompress(input, kMaxOutputBytes);
  const auto portable = engine::PortableGzipDecompress(input, kMaxOutputBytes);
  if (zlib.Ok() != portable.Ok()) std::abort();
  if (zlib.Ok() && *zlib != *portable) std::abort();
  return 0;
}
