#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A sound held in memory as 16-bit PCM, channels interleaved. Immutable once made and
// shared (std::shared_ptr<const AudioClip>) by every source that plays it. A clip can
// also be made from a decoder that runs when its sound is first asked for, so clips
// that are never played are never read; one that then fails to decode says why in the
// log, once, and stays silent.
class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kMinSampleRate = 1000;
  static constexpr int kMaxSampleRate = 192000;

  using Decoder = std::function<Result<std::shared_ptr<const AudioClip>>()>;

  // `channels` 1 or 2 and `sampleRate` within the limits above (the readers check both;
  // out-of-range values are clamped); a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
  AudioClip(std::string name, Decoder decoder);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return Sound().sampleRate_; }
  int Channels() const { return Sound().channels_; }
  // Sample frames (one sample per channel each).
  std::size_t Frames() const {
    const AudioClip& sound = Sound();
    return sound.samples_.size() / static_cast<std::size_t>(sound.channels_);
  }
  // Seconds.
  double Length() const { return static_cast<double>(Frames()) / SampleRate(); }
  const std::vector<std::int16_t>& Samples() const { return Sound().samples_; }
  // -1..1.
  float SampleAt(std::size_t frame, int channel) const;
  // False for a clip made from a decoder until its sound was first asked for.
  bool IsDecoded() const { return !decoder_; }

 private:
  // The clip that holds the samples: this one, or the one decoded for it.
  const AudioClip& Sound() const {
    if (decoder_) Decode();
    return decoded_ ? *decoded_ : *this;
  }
  void Decode() const;

  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
  // Decoding on first use changes no value a reader sees, hence mutable.
  mutable Decoder decoder_;
  mutable std::shared_ptr<const AudioClip> decoded_;
};

}  // namespace engine
