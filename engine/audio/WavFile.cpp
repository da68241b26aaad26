/*
 * Turns 16-bit PCM WAV bytes into an AudioClip and back. Reading goes through WalkChunks, which
 * checks the RIFF header, steps from chunk to chunk and hands the format chunk to ReadFormat;
 * Parse then copies the samples out of the data chunk. CheckHead runs the same walk over a file's
 * first bytes, and the walk notes when it had to stop early. Encode writes a fixed-size header
 * followed by the samples.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/io/AtomicFile.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads little-endian whatever the host's byte order: bytes 80 BB give 0xBB80, 48000. Going
// through uint8_t keeps a char of 0x80 or more from being sign-extended over the other byte. The
// caller has to make sure that at + 1 is inside b.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    static_cast<std::uint8_t>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Chunk ids are shown as text when printable, so a message names what the file holds.
std::string ShowId(std::string_view id) {
  std::string shown;
  for (char c : id) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  return "'" + shown + "'";
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
};

Result<Format> ReadFormat(std::string_view chunk, const std::string& where) {
  if (chunk.size() < 16) {
    return Fail(where + ": the 'fmt ' chunk has " + std::to_string(chunk.size()) +
                " bytes, fewer than the 16 a PCM header needs");
  }
  std::uint16_t tag = U16(chunk, 0);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes
    // are the plain format tag.
    if (chunk.size() < 40) return Fail(where + ": the extensible 'fmt ' chunk is truncated");
    // Offset 24 is the 16 plain bytes plus 2 for cbSize, 2 for the valid bits and 4 for the mask.
    tag = U16(chunk, 24);
  }
  if (tag != kFormatPcm) {
    return Fail(where + ": format " + std::to_string(tag) +
                " is not PCM (only 16-bit PCM is read)");
  }
  const std::uint16_t channels = U16(chunk, 2);
  const std::uint32_t rate = U32(chunk, 4);
  const std::uint32_t byteRate = U32(chunk, 8);
  const std::uint16_t blockAlign = U16(chunk, 12);
  const std::uint16_t bits = U16(chunk, 14);
  if (channels == 0) return Fail(where + ": zero channels");
  if (channels > AudioClip::kMaxChannels) {
    return Fail(where + ": " + std::to_string(channels) +
                " channels (only mono and stereo are read)");
  }
  if (bits != 16) {
    return Fail(where + ": " + std::to_string(bits) + " bits per sample (only 16 is read)");
  }
  // Compared unsigned, so a rate above the int range is refused here and not turned negative by
  // the cast at the end.
  if (rate < static_cast<std::uint32_t>(AudioClip::kMinSampleRate) ||
      rate > static_cast<std::uint32_t>(AudioClip::kMaxSampleRate)) {
    return Fail(where + ": sample rate " + std::to_string(rate) + " Hz is out of range");
  }
  if (blockAlign != channels * 2u) {
    return Fail(where + ": block align " + std::to_string(blockAlign) + " does not match " +
                std::to_string(channels) + " channels of 16 bits");
  }
  if (byteRate != rate * blockAlign) {
    return Fail(where + ": byte rate " + std::to_string(byteRate) +
                " does not match the sample rate and block align");
  }
  return Format{channels, static_cast<int>(rate), blockAlign};
}

// What a walk over a file's chunks found. `bytes` may be only the file's first bytes:
// then whatever lies beyond them is left unchecked (`whole` false).
struct Walk {
  std::optional<Format> format;
  std::optional<std::string_view> data;  // when its bytes were there
  bool whole = true;
};

// The bytes are the whole file or its beginning. Sizes are judged against fileSize, so a short
// prefix is not taken for a truncated file. The data view in the result points into bytes, which
// have to outlive it.
Result<Walk> WalkChunks(std::string_view bytes, std::uint64_t fileSize, const std::string& where) {
  Walk walk;
  if (fileSize < 12) {
    return Fail(where + ": not a WAV file (" + std::to_string(fileSize) +
                " bytes, too short for a RIFF header)");
  }
  if (bytes.size() < 12) {
    walk.whole = false;
    return walk;
  }
  if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return Fail(where + ": not a WAV file (no RIFF/WAVE header)");
  }
  // 64-bit sums: no size in the file can wrap an offset around.
  const std::uint64_t riffEnd = std::uint64_t{U32(bytes, 4)} + 8;
  // The RIFF size leaves out its own 8-byte header, hence the 8 added. Only a claim beyond the
  // file is an error; bytes after riffEnd are not looked at.
  if (riffEnd > fileSize) {
    return Fail(where + ": the RIFF header claims " + std::to_string(riffEnd) +
                " bytes but the file has " + std::to_string(fileSize) + " (truncated?)");
  }
  std::uint64_t dataSize = 0;
  bool dataSeen = false;
  std::uint64_t at = 12;
  while (at < riffEnd) {
    if (riffEnd - at < 8) {
      return Fail(where + ": a chunk header at byte " + std::to_string(at) + " is truncated");
    }
    if (at + 8 > bytes.size()) {
      walk.whole = false;
      break;
    }
    const std::string_view id = bytes.substr(static_cast<std::size_t>(at), 4);
    const std::uint64_t size = U32(bytes, static_cast<std::size_t>(at) + 4);
    const std::uint64_t body = at + 8;
    // The header check above leaves body at most riffEnd, so this subtraction cannot wrap.
    if (size > riffEnd - body) {
      return Fail(where + ": chunk " + ShowId(id) + " claims " + std::to_string(size) +
                  " bytes but only " + std::to_string(riffEnd - body) + " remain");
    }
    const bool present = body + size <= bytes.size();
    if (id == "fmt ") {
      if (walk.format) return Fail(where + ": two 'fmt ' chunks");
      // The format cannot be judged without its bytes, so a prefix that ends inside it stops the
      // walk without an error.
      if (!present) {
        walk.whole = false;
        break;
      }
      auto read = ReadFormat(
          bytes.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(size)), where);
      if (!read) return Fail(read.ErrorMessage());
      walk.format = read.Value();
    } else if (id == "data") {
      if (!walk.format) return Fail(where + ": the 'data' chunk comes before the 'fmt ' chunk");
      if (dataSeen) return Fail(where + ": two 'data' chunks");
      dataSeen = true;
      dataSize = size;
      // A body beyond the prefix does not stop the walk, since its size is enough to go on. Given
      // the first 44 bytes of a 1044-byte file that ends in 1000 bytes of data, at reaches 1044
      // and whole stays true, so the frame check below still runs.
      if (present) {
        walk.data = bytes.substr(static_cast<std::size_t>(body), static_cast<std::size_t>(size));
      }
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is forgiven.
    at = body + size + (size & 1);
  }
  // Missing chunks may lie beyond the prefix, so their absence is an error only after a whole
  // walk.
  if (!walk.whole) return walk;
  if (!walk.format) return Fail(where + ": no 'fmt ' chunk");
  if (!dataSeen) return Fail(where + ": no 'data' chunk");
  if (dataSize % static_cast<std::uint64_t>(walk.format->blockAlign) != 0) {
    return Fail(where + ": the 'data' chunk has " + std::to_string(dataSize) +
                " bytes, not a whole number of " + std::to_string(walk.format->blockAlign) +
                "-byte frames");
  }
  return walk;
}

}  // namespace

Result<std::shared_ptr<const AudioClip>> WavFile::Parse(std::string_view bytes, std::string name,
                                                        std::string_view source) {
  // With the file size equal to bytes.size(), a chunk that passes the size checks is also present.
  // A successful walk therefore has both format and data filled, which the dereferences below rely
  // on.
  auto walk = WalkChunks(bytes, bytes.size(), std::string(source));
  if (!walk) return Fail(walk.ErrorMessage());
  const Format& format = *walk->format;
  const std::string_view data = *walk->data;
  std::vector<std::int16_t> samples(data.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The bits are kept and read as signed: FF FF becomes -1.
    samples[i] = static_cast<std::int16_t>(U16(data, i * 2));
  }
  return std::make_shared<const AudioClip>(std::move(name), format.sampleRate, format.channels,
                                           std::move(samples));
}

Status WavFile::CheckHead(std::string_view head, std::uint64_t fileSize, std::string_view source) {
  auto walk = WalkChunks(head, fileSize, std::string(source));
  if (!walk) return Fail(walk.ErrorMessage());
  return Done{};
}

Result<std::shared_ptr<const AudioClip>> WavFile::Load(const std::string& path) {
  auto bytes = ReadFileBytes(path, kMaxFileBytes);
  if (!bytes) return Fail(bytes.ErrorMessage());
  const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The clip is named after the file without folder or extension, so sounds/jump.wav gives jump,
  // while errors carry the path as given.
  return Parse(view, std::filesystem::path(path).stem().string(), path);
}

std::string WavFile::Encode(const AudioClip& clip) {
  const auto channels = static_cast<std::uint32_t>(clip.Channels());
  const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
  const auto dataBytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // 36 counts what follows this field before the samples: 4 for WAVE, 24 for the format chunk and
  // 8 for the data chunk's header. 100 stereo frames are 400 data bytes, so 436 goes here and the
  // file is 444 bytes long.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  out += "data";
  // Each sample takes 2 bytes, so this size is even and the chunk needs no pad byte.
  Put32(out, dataBytes);
  for (std::int16_t s : clip.Samples()) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
