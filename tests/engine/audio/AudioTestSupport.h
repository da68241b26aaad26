#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio_test {

// A silent mono clip of the given length at 22050 Hz (lengths in whole samples).
inline std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds,
                                             int sampleRate = 22050) {
  const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  return std::make_shared<const AudioClip>(name, sampleRate, 1,
                                           std::vector<std::int16_t>(frames, 0));
}

}  // namespace engine::audio_test
