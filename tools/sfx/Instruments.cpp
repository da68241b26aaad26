/*
 * Renders notes and drum hits sample by sample into a Buffer. Note chooses between three
 * generators: Struck sums decaying partials, KarplusStrong recirculates noise through a delay
 * line, and Sustained holds partials under one envelope with optional breath noise. Instruments
 * that share a generator differ in their partial tables, times and levels, and velocity comes last
 * as plain gain. The percussion functions reuse Struck or shape a sweep or filtered noise. Nothing
 * is kept between calls, so a noisy voice depends on the seed passed in.
 */
#include "Instruments.h"

#include <algorithm>
#include <vector>

namespace sfx {
namespace {

struct Partial {
  double ratio;
  double amp;
  // Struck reads this; the tables given to Sustained put 0 here, as it has one envelope for the
  // whole note.
  double tau;  // decay time constant, seconds
};

// A struck tone: decaying partials with a short attack, damped after the held length.
Buffer Struck(double freq, double seconds, const std::vector<Partial>& partials, double attack,
              double ring) {
  const double total = seconds + ring;
  Buffer out(total);
  for (const Partial& p : partials) {
    const double f = freq * p.ratio;
    // Samples can hold nothing above half the sample rate, and a partial beyond that would fold
    // back as a wrong pitch, so those near the limit are dropped.
    if (f >= kRate * 0.45) continue;
    const double step = kTwoPi * f / kRate;
    for (std::size_t i = 0; i < out.Size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double env = Attack(t, attack) * Decay(t, p.tau);
      // The tail spans four of these time constants, so little is left where the buffer ends: a
      // music box with ring 1.2 is damped at 0.3 s.
      if (t > seconds) env *= Decay(t - seconds, ring / 4.0);  // damper
      out[i] += static_cast<float>(p.amp * env * std::sin(step * static_cast<double>(i)));
    }
  }
  return out;
}

Buffer KarplusStrong(double freq, double seconds, double brightness, std::uint32_t seed) {
  const double ring = 0.35;
  Buffer out(seconds + ring);
  // The line holds about one cycle in whole samples, so pitch is rounded, more coarsely for high
  // notes.
  const auto period = static_cast<std::size_t>(std::max(2.0, std::round(kRate / freq)));
  std::vector<float> line(period);
  Noise noise(seed);
  // A softened pick: noise through a one-pole low-pass.
  float lp = 0.0f;
  for (float& s : line) {
    lp += static_cast<float>(brightness) * (noise.Next() - lp);
    s = lp;
  }
  const double damp = 0.996;
  std::size_t at = 0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float now = line[at];
    const float next = line[(at + 1) % period];
    double d = damp;
    // Damping acts once per trip round the line, so high notes die sooner: at 440 Hz, 0.996 leaves
    // about 0.17 of the level after a second.
    if (t > seconds) d = 0.97;  // let go
    // Averaging with the next sample dulls the line on each trip, so the upper harmonics fade
    // first.
    line[at] = static_cast<float>(0.5 * (now + next) * d);
    out[i] = now;
    at = (at + 1) % period;
  }
  out.FadeOut(0.01);
  return out;
}

Buffer Sustained(double freq, double seconds, const std::vector<Partial>& partials, double attack,
                 double release, double vibratoDepth, std::uint32_t seed, double breath) {
  Buffer out(seconds + release);
  Noise noise(seed);
  Biquad breathFilter = Biquad::BandPass(std::min(freq * 2.0, 4000.0), 2.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vib = vibratoDepth * Attack(t - 0.15, 0.25) * std::sin(kTwoPi * 5.2 * t);
    const double f = freq * (1.0 + vib);
    double s = 0.0;
    for (const Partial& p : partials) {
      if (f * p.ratio < kRate * 0.45) s += p.amp * std::sin(phase * p.ratio);
    }
    s += breath * breathFilter.Run(noise.Next());
    const double env = Attack(t, attack) * Release(t, seconds + release, release);
    out[i] = static_cast<float>(s * env);
    // The pitch moves with the vibrato, so phase is summed step by step; taking it from f times t
    // would bend the pitch ever further as t grows.
    phase += kTwoPi * f / kRate;
  }
  return out;
}

}  // namespace

Buffer Note(Instrument instrument, double freq, double seconds, float velocity,
            std::uint32_t seed) {
  Buffer out;
  switch (instrument) {
    case Instrument::MusicBox:
      out = Struck(freq, seconds,
                   {{1.0, 1.0, 0.9}, {2.0, 0.18, 0.35}, {3.0, 0.25, 0.12}, {5.8, 0.12, 0.05}},
                   0.002, 1.2);
      break;
    case Instrument::Bell:
      out = Struck(freq, seconds,
                   {{1.0, 1.0, 0.7}, {2.76, 0.35, 0.25}, {5.4, 0.2, 0.1}, {8.93, 0.08, 0.05}},
                   0.001, 0.9);
      break;
    case Instrument::Marimba:
      out = Struck(freq, seconds, {{1.0, 1.0, 0.28}, {3.93, 0.3, 0.06}, {9.2, 0.08, 0.02}}, 0.003,
                   0.4);
      break;
    case Instrument::Pluck:
      out = KarplusStrong(freq, seconds, 0.55, seed);
      out.Scale(1.6f);
      break;
    case Instrument::Flute:
      out = Sustained(freq, seconds, {{1.0, 1.0, 0}, {2.0, 0.22, 0}, {3.0, 0.06, 0}}, 0.045, 0.08,
                      0.006, seed, 0.06);
      out.Scale(0.8f);
      break;
    case Instrument::Reed: {
      std::vector<Partial> odd;
      // Odd harmonics falling as 1/k, the make-up of a square wave: about 0.77, 0.26, 0.15, 0.11
      // and 0.09.
      for (int k = 1; k <= 9; k += 2) odd.push_back({double(k), 1.0 / (k * 1.3), 0});
      odd.push_back({2.0, 0.15, 0});
      out = Sustained(freq, seconds, odd, 0.02, 0.06, 0.004, seed, 0.0);
      out.Scale(0.6f);
      break;
    }
    case Instrument::Bass:
      out =
          Struck(freq, seconds, {{1.0, 1.0, 0.5}, {2.0, 0.35, 0.2}, {3.0, 0.12, 0.1}}, 0.006, 0.12);
      break;
    case Instrument::Pad:
      out = Sustained(freq, seconds, {{1.0, 1.0, 0}, {2.0, 0.1, 0}}, 0.25, 0.4, 0.003, seed, 0.0);
      out.Scale(0.5f);
      break;
  }
  out.Scale(velocity);
  return out;
}

Buffer Kick() {
  // The pitch drops from about 140 Hz towards 50 Hz while the level fades.
  return Sweep(
      0.22, [](double t) { return 50.0 + 90.0 * Decay(t, 0.03); },
      [](double t) { return Attack(t, 0.002) * Decay(t, 0.07); });
}

Buffer Shaker(std::uint32_t seed) {
  Buffer out(0.06);
  Noise noise(seed);
  Biquad hp = Biquad::HighPass(6000.0);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(hp.Run(noise.Next()) * Attack(t, 0.008) * Decay(t, 0.018));
  }
  return out;
}

Buffer WoodBlock(double freq) {
  Buffer out = Struck(freq, 0.05, {{1.0, 1.0, 0.03}, {2.7, 0.4, 0.012}}, 0.0005, 0.05);
  return out;
}

Buffer Triangle() {
  return Struck(2637.0, 0.1, {{1.0, 0.6, 0.5}, {2.1, 0.3, 0.3}, {3.3, 0.2, 0.2}}, 0.001, 0.6);
}

}  // namespace sfx
