#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

namespace engine {

// RIFF/WAVE files of 16-bit PCM, mono or stereo (plain or extensible format header).
// Reading trusts nothing in the file: every chunk size is checked against the bytes
// that are there, and a bad file gives an error naming `source` and what is wrong.
class WavFile {
 public:
  static Result<std::shared_ptr<const AudioClip>> Parse(std::string_view bytes, std::string name,
                                                        std::string_view source);
  // Checks what the first bytes of a file of `fileSize` bytes show (the header, the
  // format, the chunk sizes); what lies beyond them is checked when it is parsed.
  static Status CheckHead(std::string_view head, std::uint64_t fileSize, std::string_view source);
  // How many first bytes CheckHead wants to see the header of a usual file.
  static constexpr std::size_t kHeadBytes = 4096;
  // Reads a file from the disk (at most kMaxFileBytes).
  static Result<std::shared_ptr<const AudioClip>> Load(const std::string& path);
  // The canonical 44-byte-header form of the clip.
  static std::string Encode(const AudioClip& clip);

  static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
};

}  // namespace engine
