#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate)),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      samples_(std::move(samples)) {
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

float AudioClip::SampleAt(std::size_t frame, int channel) const {
  if (frame >= Frames() || channel < 0 || channel >= channels_) return 0.0f;
  return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)] /
         32768.0f;
}

}  // namespace engine
