/*
 * Writes and reads gzip members around raw deflate data, with no zlib. Compression takes stb's
 * zlib stream, cuts off its wrapper and puts a fixed ten-byte header, a CRC-32 and the length
 * around what remains. Decompression goes member by member: it checks the magic, has ReadHeader
 * find where the deflate data begins, lets Inflate append to one shared output vector, then
 * compares the eight-byte trailer with the bytes that member produced. A failure in a later member
 * discards the output gathered so far.
 */
#include "engine/io/PortableGzip.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/io/Inflate.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace {

constexpr uint8_t kFlagHeaderCrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;
constexpr uint8_t kReservedFlags = 0xe0;
// stb's effort: the length of the match search, as its PNG writer uses.
constexpr int kDeflateQuality = 8;

// Passing an earlier result as crc continues it: the complement at the start undoes the one at the
// end, so Crc32(b, Crc32(a)) is the checksum of a followed by b.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return ~crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Needs at least four bytes, lowest first. The cast keeps a top byte of 0x80 or more from being
// shifted into the sign bit of an int.
uint32_t GetU32(std::span<const uint8_t> bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

enum class HeaderEnd { Read, Truncated, Bad };

struct MemberHeader {
  HeaderEnd end = HeaderEnd::Read;
  size_t size = 0;
  const char* problem = "";
};

// The header of the member that starts at input[0] (whose magic is checked already).
MemberHeader ReadHeader(std::span<const uint8_t> input) {
  MemberHeader header;
  const auto truncated = [&] {
    header.end = HeaderEnd::Truncated;
    return header;
  };
  const auto bad = [&](const char* problem) {
    header.end = HeaderEnd::Bad;
    header.problem = problem;
    return header;
  };
  if (input.size() < 10) return truncated();
  if (input[2] != 8) return bad("unknown compression method");
  const uint8_t flags = input[3];
  if (flags & kReservedFlags) return bad("unknown header flags set");
  // at never exceeds input.size(), so the subtractions below cannot wrap. The order of the
  // optional fields matters, as each is found only by walking past the ones before it.
  size_t at = 10;
  if (flags & kFlagExtra) {
    if (input.size() - at < 2) return truncated();
    const size_t extra = input[at] | (input[at + 1] << 8);
    at += 2;
    if (input.size() - at < extra) return truncated();
    at += extra;
  }
  for (uint8_t flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    while (at < input.size() && input[at] != 0) ++at;
    if (at == input.size()) return truncated();
    ++at;
  }
  if (flags & kFlagHeaderCrc) {
    if (input.size() - at < 2) return truncated();
    const uint32_t stored = input[at] | (input[at + 1] << 8);
    // Covers every header byte before the checksum itself, of which only the low 16 bits are
    // stored.
    if ((Crc32(input.first(at)) & 0xffff) != stored) return bad("header crc mismatch");
    at += 2;
  }
  header.size = at;
  return header;
}

}  // namespace

Result<std::vector<uint8_t>> PortableGzipCompress(std::span<const uint8_t> input) {
  if (input.size() > static_cast<size_t>(INT_MAX)) {
    return Fail("gzip: input of " + std::to_string(input.size()) + " bytes is too large");
  }
  std::vector<uint8_t> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff};
  // Bits are read lowest first: 0x03 gives 1 (final) and then type 1 (fixed), and the seven zero
  // bits that follow are the end-of-block code.
  if (input.empty()) {
    // stb writes no valid stream for nothing; this is one final fixed block that ends at once.
    out.insert(out.end(), {0x03, 0x00});
    // The CRC-32 and the length of no bytes are both 0.
    PutU32(out, 0);
    PutU32(out, 0);
    return out;
  }
  int zlibSize = 0;
  // stb takes a non-const pointer but only reads the input.
  const std::unique_ptr<unsigned char, decltype(&std::free)> zlib(
      stbi_zlib_compress(const_cast<unsigned char*>(input.data()), static_cast<int>(input.size()),
                         &zlibSize, kDeflateQuality),
      &std::free);
  // A zlib stream: two header bytes, the deflate data, an Adler-32.
  if (!zlib || zlibSize < 6) return Fail("gzip: compressor failed");
  out.insert(out.end(), zlib.get() + 2, zlib.get() + zlibSize - 4);
  PutU32(out, Crc32(input));
  PutU32(out, static_cast<uint32_t>(input.size()));
  return out;
}

Result<std::vector<uint8_t>> PortableGzipDecompress(std::span<const uint8_t> input,
                                                    size_t maxOutputBytes) {
  // Without this check the loop below would not run and empty input would pass as empty output.
  if (input.empty()) return Fail("gzip: no data (empty input)");
  std::vector<uint8_t> out;
  size_t memberStart = 0;
  while (memberStart < input.size()) {
    const std::span<const uint8_t> rest = input.subspan(memberStart);
    const std::string where = std::to_string(memberStart);
    const auto truncated = [&] {
      return Fail("gzip: truncated stream (the member starting at byte " + where + " ends early)");
    };
    const auto corrupt = [&](const std::string& problem) {
      return Fail("gzip: corrupt data in the member starting at byte " + where + ": " + problem);
    };
    if (rest.size() < 2 || rest[0] != 0x1f || rest[1] != 0x8b) {
      if (memberStart == 0) return Fail("gzip: not gzip data (no gzip magic at byte 0)");
      return Fail("gzip: unexpected trailing bytes after the gzip member at byte " + where);
    }
    const MemberHeader header = ReadHeader(rest);
    if (header.end == HeaderEnd::Truncated) return truncated();
    if (header.end == HeaderEnd::Bad) return corrupt(header.problem);

    // The checksum and length cover one member, so the place where its output begins is
    // remembered. maxOutputBytes is compared with the size of the whole vector and so limits all
    // members together.
    const size_t before = out.size();
    const InflateOutcome inflated = Inflate(rest.subspan(header.size), maxOutputBytes, out);
    switch (inflated.end) {
      case InflateEnd::Done:
        break;
      case InflateEnd::Truncated:
        return truncated();
      case InflateEnd::Corrupt:
        return corrupt(inflated.problem);
      case InflateEnd::TooLarge:
        return Fail("gzip: decompressed data exceeds the limit of " +
                    std::to_string(maxOutputBytes) + " bytes");
    }
    const size_t trailerAt = header.size + inflated.consumed;
    if (rest.size() - trailerAt < 8) return truncated();
    const std::span<const uint8_t> trailer = rest.subspan(trailerAt, 8);
    // Taken after Inflate, which may have reallocated out.
    const std::span<const uint8_t> produced = std::span(out).subspan(before);
    if (GetU32(trailer) != Crc32(produced)) return corrupt("incorrect data check");
    // The stored length is modulo 2^32, hence the cast.
    if (GetU32(trailer.subspan(4)) != static_cast<uint32_t>(produced.size())) {
      return corrupt("incorrect length check");
    }
    // A member made from empty input takes 10 + 2 + 8 = 20 bytes, so the next would start 20
    // further on.
    memberStart += trailerAt + 8;
  }
  return out;
}

}  // namespace engine
