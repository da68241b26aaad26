#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The small synthesiser the game's sounds are made with: float buffers at one sample
// rate, a few oscillators, filters and envelopes. Everything is deterministic: noise
// comes from seeded generators, never from a clock.
namespace sfx {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Mono samples, nominally -1..1.
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(double seconds) : samples_(Frames(seconds), 0.0f) {}
  static std::size_t Frames(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kRate));
  }

  std::size_t Size() const { return samples_.size(); }
  double Seconds() const { return static_cast<double>(samples_.size()) / kRate; }
  float& operator[](std::size_t i) { return samples_[i]; }
  float operator[](std::size_t i) const { return samples_[i]; }
  std::vector<float>& Samples() { return samples_; }
  const std::vector<float>& Samples() const { return samples_; }

  // Mixes `other` in from `seconds` on; it is cut at this buffer's end.
  void Mix(const Buffer& other, double seconds, float gain = 1.0f);
  // Mixes in with wrap-around, for loops whose notes ring over the end.
  void MixWrapped(const Buffer& other, double seconds, float gain = 1.0f);
  void Scale(float gain);
  float Peak() const;
  // Scales so the loudest sample is `peak`.
  void Normalize(float peak);
  void FadeIn(double seconds);
  void FadeOut(double seconds);
  // Drops the DC offset with a gentle high-pass (about 20 Hz). A looped buffer is
  // filtered as if it had already played once, so its end still runs into its start.
  void RemoveDc(bool looped = false);

 private:
  std::vector<float> samples_;
};

// White noise from a 32-bit xorshift generator.
class Noise {
 public:
  // The seed is scrambled first: xorshift started from a small number gives small
  // numbers for a while.
  explicit Noise(std::uint32_t seed) : state_(Scramble(seed)) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
  }
  // 0..1
  double Uniform() { return (Next() + 1.0) * 0.5; }

 private:
  static std::uint32_t Scramble(std::uint32_t x) {
    x += 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    x ^= x >> 16;
    return x ? x : 1u;
  }
  std::uint32_t state_;
};

// A second-order filter (the usual cookbook shapes).
class Biquad {
 public:
  static Biquad LowPass(double freq, double q = 0.707);
  static Biquad HighPass(double freq, double q = 0.707);
  static Biquad BandPass(double freq, double q);
  float Run(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }
  // Moves the centre / cut-off keeping the state (for sweeps).
  void Retune(double freq);
  void Retune(double freq, double q) {
    q_ = q;
    Retune(freq);
  }

 private:
  enum class Shape { Low, High, Band };
  static Biquad Make(Shape shape, double freq, double q);
  Shape shape_ = Shape::Low;
  double q_ = 0.707;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Envelope pieces, t in seconds.
inline double Decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
inline double Attack(double t, double seconds) {
  return t <= 0 ? 0.0 : (t >= seconds ? 1.0 : t / seconds);
}
// 1 until `end - release`, then a linear ramp to 0 at `end`.
inline double Release(double t, double end, double release) {
  if (t >= end) return 0.0;
  if (t <= end - release) return 1.0;
  return (end - t) / release;
}

// A sine whose frequency follows `freqAt(t)`, with amplitude `ampAt(t)`.
template <class Freq, class Amp>
Buffer Sweep(double seconds, Freq freqAt, Amp ampAt) {
  Buffer out(seconds);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(std::sin(phase) * ampAt(t));
    phase += kTwoPi * freqAt(t) / kRate;
  }
  return out;
}

}  // namespace sfx
