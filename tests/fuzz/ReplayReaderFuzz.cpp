// Feeds arbitrary bytes to the replay decoders: as decompressed recording data, and as
// a replay file through gzip. Beyond "no crash", it checks that whatever decodes
// re-encodes to data that decodes to the same recording.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/io/Gzip.h"
#include "game/input/ReplayFormat.h"

namespace {

// Small, so that any allocation near libFuzzer's -malloc_limit_mb is a bug.
constexpr size_t kMaxRawBytes = size_t{1} << 20;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckRecording(const game::ReplayRecording& recording) {
  for (const auto& frame : recording.frames) {
    Check(!frame.empty() && frame.size() <= 4);
    for (const game::ReplayData& sample : frame) {
      Check(sample.touchIndex <= 3 && sample.touchType <= 4);
      Check(sample.frame == frame.front().frame);
    }
  }
  const std::vector<uint8_t> again = game::EncodeRecordingRaw(recording.easy, recording.frames);
  auto decoded = game::DecodeRecordingRaw(again);
  Check(decoded.Ok() && *decoded == recording);
}

// Step by step through the reader API: a failed read must not move the position.
void ReadStepwise(std::span<const uint8_t> data) {
  game::ReplayReader reader(std::vector<uint8_t>(data.begin(), data.end()));
  auto easy = reader.ReadEasyFlag();
  if (!easy) {
    Check(reader.Position() == 0 && !easy.ErrorMessage().empty());
    return;
  }
  while (!reader.AtEnd()) {
    const size_t before = reader.Position();
    auto frame = reader.ReadFrame();
    if (!frame) {
      Check(reader.Position() == before && !frame.ErrorMessage().empty());
      return;
    }
    Check(reader.Position() > before);
  }
  Check(!reader.ReadFrame());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);

  auto raw = game::DecodeRecordingRaw(input);
  if (raw) CheckRecording(*raw);
  ReadStepwise(input);

  auto unpacked = engine::GzipDecompress(input, kMaxRawBytes);
  if (unpacked) {
    Check(unpacked->size() <= kMaxRawBytes);
    auto viaFile = game::DecodeRecording(input, kMaxRawBytes);
    auto direct = game::DecodeRecordingRaw(*unpacked);
    Check(viaFile.Ok() == direct.Ok());
    if (direct) {
      Check(*viaFile == *direct);
      CheckRecording(*direct);
    }
  }
  return 0;
}
