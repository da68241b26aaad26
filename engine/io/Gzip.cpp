/*
 * Compresses bytes into one gzip member, and decompresses one or more members placed back to back
 * under an output limit. RAILBOOK_NO_ZLIB selects at build time between forwarding to the portable
 * functions and using zlib. The zlib versions stream through a small chunk into a growing vector.
 * Once a zlib stream has been started, each way out has to end it, or its memory leaks.
 */
#include "engine/io/Gzip.h"

#ifdef RAILBOOK_NO_ZLIB

// The browser build has no zlib.
#include "engine/io/PortableGzip.h"

namespace engine {

Result<std::vector<uint8_t>> GzipCompress(std::span<const uint8_t> input) {
  return PortableGzipCompress(input);
}

Result<std::vector<uint8_t>> GzipDecompress(std::span<const uint8_t> input, size_t maxOutputBytes) {
  return PortableGzipDecompress(input, maxOutputBytes);
}

}  // namespace engine

#else

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace engine {
namespace {

constexpr size_t kChunkBytes = 4096;
// zlib counts in uInt; feed larger inputs in slices.
constexpr size_t kMaxSlice = size_t{1} << 30;

// zlib leaves msg null for some errors, so the bare code is the fallback.
std::string ZlibMessage(const z_stream& stream, int code) {
  if (stream.msg != nullptr) return stream.msg;
  return "zlib error " + std::to_string(code);
}

}  // namespace

Result<std::vector<uint8_t>> GzipCompress(std::span<const uint8_t> input) {
  // The zeroed allocator fields make zlib use its own memory functions.
  z_stream stream{};
  // 15 + 16: largest window, gzip wrapper instead of zlib's.
  int code =
      deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) return Fail("gzip: cannot start compressor: " + ZlibMessage(stream, code));

  std::vector<uint8_t> out;
  std::array<uint8_t, kChunkBytes> chunk;
  size_t consumed = 0;
  // Runs once even for empty input, which still needs a Z_FINISH call to produce a valid empty
  // gzip member.
  do {
    const size_t slice = std::min(input.size() - consumed, kMaxSlice);
    // zlib's API takes a non-const pointer but never writes through next_in.
    stream.next_in = const_cast<Bytef*>(input.data() + consumed);
    stream.avail_in = static_cast<uInt>(slice);
    consumed += slice;
    // Only the last slice finishes the stream. An input of 1.5 GiB goes in as 1 GiB with
    // Z_NO_FLUSH, then 0.5 GiB with Z_FINISH.
    const int flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled chunk means that more output may be waiting, so deflate is called again
    // until it leaves room. By then it has also taken the whole slice, and next_in may be
    // replaced.
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      code = deflate(&stream, flush);
      if (code == Z_STREAM_ERROR) {
        deflateEnd(&stream);
        return Fail("gzip: compressor failed: " + ZlibMessage(stream, code));
      }
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (consumed < input.size());
  deflateEnd(&stream);
  if (code != Z_STREAM_END) return Fail("gzip: compressor did not finish the stream");
  return out;
}

Result<std::vector<uint8_t>> GzipDecompress(std::span<const uint8_t> input, size_t maxOutputBytes) {
  // Without this, empty input would leave the loop at once and pass as a valid empty result.
  if (input.empty()) return Fail("gzip: no data (empty input)");

  z_stream stream{};
  // 15 + 16: gzip wrapper only; zlib or raw deflate data is rejected.
  int code = inflateInit2(&stream, 15 + 16);
  if (code != Z_OK) return Fail("gzip: cannot start decompressor: " + ZlibMessage(stream, code));

  std::vector<uint8_t> out;
  std::array<uint8_t, kChunkBytes> chunk;
  size_t consumed = 0;  // input bytes handed to zlib so far
  size_t memberStart = 0;
  bool inMember = false;
  auto fail = [&](std::string message) -> Result<std::vector<uint8_t>> {
    inflateEnd(&stream);
    return Fail(std::move(message));
  };

  while (true) {
    // With 100 bytes handed over and 20 of them unused, the next unread byte is at 80.
    const size_t offset = consumed - stream.avail_in;  // first byte zlib has not used
    if (!inMember) {
      // The only successful way out: the input must end exactly between two members.
      if (offset == input.size()) break;
      // Check the magic ourselves so that non-gzip data gets a plain message.
      if (input.size() - offset < 2 || input[offset] != 0x1f || input[offset + 1] != 0x8b) {
        // At byte 0 the input was never gzip; further on, a complete member came first and
        // something else follows it.
        if (offset == 0) return fail("gzip: not gzip data (no gzip magic at byte 0)");
        return fail("gzip: unexpected trailing bytes after the gzip member at byte " +
                    std::to_string(offset));
      }
      memberStart = offset;
      inMember = true;
    }
    // Refilled only when zlib has used up the previous slice, since replacing next_in earlier
    // would skip bytes.
    if (stream.avail_in == 0 && consumed < input.size()) {
      const size_t slice = std::min(input.size() - consumed, kMaxSlice);
      stream.next_in = const_cast<Bytef*>(input.data() + consumed);
      stream.avail_in = static_cast<uInt>(slice);
      consumed += slice;
    }
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    code = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = chunk.size() - stream.avail_out;
    // out.size() never passes the limit, so the subtraction cannot wrap. Checking before the
    // insert means a small input that expands hugely is stopped within one chunk of the limit.
    if (produced > maxOutputBytes - out.size()) {
      return fail("gzip: decompressed data exceeds the limit of " + std::to_string(maxOutputBytes) +
                  " bytes");
    }
    out.insert(out.end(), chunk.data(), chunk.data() + produced);

    if (code == Z_STREAM_END) {
      inMember = false;
      // Keeps next_in and avail_in, so the next member is read from where this one ended, and
      // reuses the memory already allocated.
      inflateReset(&stream);
      continue;
    }
    if (code == Z_DATA_ERROR) {
      return fail("gzip: corrupt data in the member starting at byte " +
                  std::to_string(memberStart) + ": " + ZlibMessage(stream, code));
    }
    if (code == Z_MEM_ERROR) return fail("gzip: out of memory while decompressing");
    if (code == Z_NEED_DICT || code == Z_STREAM_ERROR) {
      return fail("gzip: unsupported stream: " + ZlibMessage(stream, code));
    }
    // Z_OK, or Z_BUF_ERROR when no progress was possible.
    if (stream.avail_in == 0 && consumed == input.size() && produced == 0) {
      // produced must be zero as well, because zlib can still hold output after taking the last
      // input byte and needs further rounds to hand it over.
      return fail("gzip: truncated stream (the member starting at byte " +
                  std::to_string(memberStart) + " ends early)");
    }
  }
  inflateEnd(&stream);
  return out;
}

}  // namespace engine

#endif
