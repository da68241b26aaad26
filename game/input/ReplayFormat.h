#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"
#include "game/input/ReplayData.h"

namespace game {

// A replay file is gzip over back-to-back binary-serialized messages: first the easy-mode
// flag, then one message per frame that had a touch. ReplayFormat.cpp documents the bytes.

// Largest decompressed recording we accept: about 79 minutes of four-finger play at 30
// frames a second. The recorder stops before a frame would take it past this.
inline constexpr size_t kMaxReplayRawBytes = size_t{64} << 20;

// Appends one complete easy-mode flag message.
void WriteEasyFlagMessage(std::vector<uint8_t>& out, bool easy);

// Appends one complete frame message holding `samples` in the given order. The recorder
// passes 1 to 4 samples in ascending finger id, all of one frame; ReplayReader rejects
// anything else, though any count is written as the reference writer would.
void WriteFrameMessage(std::vector<uint8_t>& out, std::span<const ReplayData> samples);

// Strict reader of decompressed recording bytes, one message per call. It accepts only the
// records these two messages use and checks every size against the bytes that remain, so
// hostile data gives an error naming the problem and its byte offset. A failed read leaves
// the position at the start of the bad message.
class ReplayReader {
 public:
  explicit ReplayReader(std::vector<uint8_t> bytes);

  engine::Result<bool> ReadEasyFlag();
  engine::Result<std::vector<ReplayData>> ReadFrame();
  // True when the position is exactly at the end of the data, i.e. the last message read
  // ended where the data ends. Bytes left that do not form a message make ReadFrame fail.
  bool AtEnd() const { return position_ == bytes_.size(); }
  size_t Position() const { return position_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

struct ReplayRecording {
  bool easy = false;
  std::vector<std::vector<ReplayData>> frames;

  bool operator==(const ReplayRecording&) const = default;
};

// Decodes a whole decompressed recording.
engine::Result<ReplayRecording> DecodeRecordingRaw(std::span<const uint8_t> rawBytes);

// Decompresses (at most maxRawBytes) and decodes a replay file's content.
engine::Result<ReplayRecording> DecodeRecording(std::span<const uint8_t> gzipBytes,
                                                size_t maxRawBytes = kMaxReplayRawBytes);

// The decompressed bytes the recorder produces for this recording.
std::vector<uint8_t> EncodeRecordingRaw(bool easy, std::span<const std::vector<ReplayData>> frames);

}  // namespace game
