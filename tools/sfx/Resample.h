#pragma once

#include <vector>

namespace sfx {

// Music and speech are shipped at a lower rate than they are made at: a minute of music
// is then about 1.9 MB instead of 2.6 MB, and nothing a child hears is lost (the
// instruments and the voice sit well below 7 kHz).
constexpr int kShippedRate = 16000;

// Band-limited resampling (a windowed sinc cut off just below the new Nyquist frequency).
// `looped` reads the input as a loop, so the output's end still runs into its start; its
// length is then exactly the input's length scaled, rounded to whole samples.
std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate, bool looped);

}  // namespace sfx
