/*
 * Does the sample arithmetic of the sound buffers and works out the filter coefficients. The
 * buffer methods change samples in place, and mixing adds to what is there without limiting the
 * sum, so levels are set afterwards with Normalize or Scale.
 */
#include "Synth.h"

#include <algorithm>

namespace sfx {

void Buffer::Mix(const Buffer& other, double seconds, float gain) {
  const std::size_t start = Frames(seconds);
  for (std::size_t i = 0; i < other.Size() && start + i < Size(); ++i) {
    samples_[start + i] += other[i] * gain;
  }
}

// In a buffer of 10 samples, 5 samples mixed in from index 8 land on 8, 9, 0, 1 and 2. The empty
// check keeps the modulo from dividing by zero.
void Buffer::MixWrapped(const Buffer& other, double seconds, float gain) {
  if (samples_.empty()) return;
  const std::size_t start = Frames(seconds) % Size();
  for (std::size_t i = 0; i < other.Size(); ++i) {
    samples_[(start + i) % Size()] += other[i] * gain;
  }
}

void Buffer::Scale(float gain) {
  for (float& s : samples_) s *= gain;
}

float Buffer::Peak() const {
  float peak = 0.0f;
  for (float s : samples_) peak = std::max(peak, std::abs(s));
  return peak;
}

void Buffer::Normalize(float peak) {
  const float now = Peak();
  // Silence is left as it is, since its peak of 0 cannot be divided by.
  if (now > 0.0f) Scale(peak / now);
}

void Buffer::FadeIn(double seconds) {
  const std::size_t n = std::min(Frames(seconds), Size());
  for (std::size_t i = 0; i < n; ++i) samples_[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Buffer::FadeOut(double seconds) {
  const std::size_t n = std::min(Frames(seconds), Size());
  // Counts back from the end, so the very last sample becomes 0.
  for (std::size_t i = 0; i < n; ++i) {
    samples_[Size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
  }
}

void Buffer::RemoveDc(bool looped) {
  const double r = 1.0 - kTwoPi * 20.0 / kRate;
  double x1 = 0.0, y1 = 0.0;
  // These rounds only advance the filter state; samples are first written in the loop below.
  for (int pass = 0; looped && pass < 2; ++pass) {  // two rounds: the state settles
    for (float s : samples_) {
      y1 = s - x1 + r * y1;
      x1 = s;
    }
  }
  for (float& s : samples_) {
    const double y = s - x1 + r * y1;
    x1 = s;
    y1 = y;
    s = static_cast<float>(y);
  }
}

Biquad Biquad::Make(Shape shape, double freq, double q) {
  Biquad f;
  f.shape_ = shape;
  f.q_ = q;
  // Shape and q must be set first, because Retune reads both.
  f.Retune(freq);
  return f;
}

Biquad Biquad::LowPass(double freq, double q) { return Make(Shape::Low, freq, q); }
Biquad Biquad::HighPass(double freq, double q) { return Make(Shape::High, freq, q); }
Biquad Biquad::BandPass(double freq, double q) { return Make(Shape::Band, freq, q); }

void Biquad::Retune(double freq) {
  // Keeps the frequency between 10 and 9922.5 Hz, below half the sample rate, where sin(w) stays
  // positive.
  freq = std::clamp(freq, 10.0, kRate * 0.45);
  const double w = kTwoPi * freq / kRate;
  const double alpha = std::sin(w) / (2.0 * q_);
  const double c = std::cos(w);
  // Every coefficient is divided by a0, so Run needs no division.
  const double a0 = 1.0 + alpha;
  switch (shape_) {
    case Shape::Low:
      b0_ = (1.0 - c) / 2.0 / a0;
      b1_ = (1.0 - c) / a0;
      b2_ = b0_;
      break;
    case Shape::High:
      b0_ = (1.0 + c) / 2.0 / a0;
      b1_ = -(1.0 + c) / a0;
      b2_ = b0_;
      break;
    case Shape::Band:  // 0 dB peak gain
      b0_ = alpha / a0;
      b1_ = 0.0;
      b2_ = -alpha / a0;
      break;
  }
  a1_ = -2.0 * c / a0;
  a2_ = (1.0 - alpha) / a0;
}

}  // namespace sfx
