/*
 * Holds PCM samples, or a decoder that runs on first access and whose result then answers for the
 * clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels,
                     std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate)),
      channels_(std::clamp(channels, 1, kMaxChannels)),
      samples_(std::move(samples)) {
  // Uses the clamped channel count, so the divisor is never 0. Seven stereo samples become six.
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

AudioClip::AudioClip(std::string name, Decoder decoder)
    : AudioClip(std::move(name), kMinSampleRate, 1, {}) {
  // The empty mono sound set up above is what readers get if decoding fails, with a length of 0.
  decoder_ = std::move(decoder);
}

void AudioClip::Decode() const {
  const Decoder decoder = std::move(decoder_);
  // Cleared before the call, so a failed decode is not tried again. The move alone would leave
  // decoder_ unspecified.
  decoder_ = nullptr;
  auto decoded = decoder();
  if (!decoded) {
    Log::Error("audio clip '" + name_ + "': " + decoded.ErrorMessage() + "; it stays silent");
    return;
  }
  decoded_ = std::move(decoded).Value();
}

float AudioClip::SampleAt(std::size_t frame, int channel) const {
  const AudioClip& sound = Sound();
  if (frame >= Frames() || channel < 0 || channel >= sound.channels_) return 0.0f;
  return sound.samples_[frame * static_cast<std::size_t>(sound.channels_) +
                        static_cast<std::size_t>(channel)] /
         32768.0f;
}

}  // namespace engine
