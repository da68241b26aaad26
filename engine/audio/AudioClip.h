#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as 16-bit PCM, channels interleaved. Immutable once made and
// shared (std::shared_ptr<const AudioClip>) by every source that plays it.
class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kMinSampleRate = 1000;
  static constexpr int kMaxSampleRate = 192000;

  // `channels` 1 or 2 and `sampleRate` within the limits above (the readers check both;
  // out-of-range values are clamped); a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  double Length() const { return static_cast<double>(Frames()) / sampleRate_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  // -1..1.
  float SampleAt(std::size_t frame, int channel) const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

}  // namespace engine
