/*
 * Synthesises short sound effects from filtered noise, struck-metal partials, pitch sweeps and
 * bell notes. Each recipe fills a Buffer by mixing layers into it, each with a start time in
 * seconds and mostly a gain of its own. A table ties ids to recipes; one function lists the ids,
 * and another runs the chosen recipe, removes its DC offset and sets its level. Gains inside a
 * recipe therefore only balance its layers against each other. Noise seeds are fixed numbers or
 * derived from fixed ones, so changing a seed changes the sound.
 */
#include "Effects.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "Instruments.h"

namespace sfx {
namespace {

double TimeOf(std::size_t i) { return static_cast<double>(i) / kRate; }

// Noise through a band-pass, shaped by `env(t)`.
template <class Env>
Buffer NoiseBurst(double seconds, double freq, double q, std::uint32_t seed, Env env) {
  Buffer out(seconds);
  Noise noise(seed);
  Biquad band = Biquad::BandPass(freq, q);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    // The envelope is applied after the filter, so it also shapes the filter's ringing; applied
    // before, it would leave that ringing to run on past the burst.
    out[i] = static_cast<float>(band.Run(noise.Next()) * env(TimeOf(i)));
  }
  return out;
}

// Metal struck: inharmonic partials, each with its own decay.
Buffer Clank(const std::vector<std::pair<double, double>>& partials, double tau, double seconds) {
  Buffer out(seconds);
  for (std::size_t k = 0; k < partials.size(); ++k) {
    const auto [freq, amp] = partials[k];
    // Later partials die away sooner. With tau 0.12 and five partials the constants are 0.12,
    // 0.08, 0.06, 0.048 and 0.04, so the order of the list matters: the first entry rings longest.
    const double myTau = tau / (1.0 + 0.5 * static_cast<double>(k));
    for (std::size_t i = 0; i < out.Size(); ++i) {
      const double t = TimeOf(i);
      out[i] += static_cast<float>(amp * Attack(t, 0.0008) * Decay(t, myTau) *
                                   std::sin(kTwoPi * freq * t));
    }
  }
  return out;
}

// The pitch settles faster than the loudness, with 0.6 of its time constant, so the drop is heard
// while the thump is still strong. For tau 0.07 the pitch uses 0.042.
Buffer Thump(double from, double to, double tau, double seconds) {
  Buffer out = Sweep(
      seconds, [=](double t) { return to + (from - to) * Decay(t, tau * 0.6); },
      [=](double t) { return Attack(t, 0.002) * Decay(t, tau); });
  // The fade scales with the length: a thump of 0.3 seconds spends its last 0.09 fading.
  out.FadeOut(seconds * 0.3);
  return out;
}

Buffer Touch() {
  Buffer out(0.14);
  out.Mix(Sweep(
              0.14, [](double t) { return 380.0 + 650.0 * Decay(t, 0.018); },
              [](double t) { return Attack(t, 0.003) * Decay(t, 0.03); }),
          0.0);
  // The same glide an octave up, quieter and shorter, so it colours only the start of the sound.
  out.Mix(Sweep(
              0.14, [](double t) { return 2.0 * (380.0 + 650.0 * Decay(t, 0.018)); },
              [](double t) { return 0.25 * Attack(t, 0.002) * Decay(t, 0.012); }),
          0.0);
  out.Mix(NoiseBurst(0.01, 3000, 1.0, 7, [](double t) { return Decay(t, 0.002); }), 0.0, 0.3f);
  out.FadeOut(0.02);
  return out;
}

Buffer Heart1() {
  // A gentle shimmer: a rising bell arpeggio.
  Buffer out(0.9);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) {
    // Each bell starts 0.06 seconds after the last while the earlier ones may still ring, and the
    // gains step down from 0.8 to 0.5.
    out.Mix(Note(Instrument::Bell, Midi(notes[k]), 0.05, 0.8f - 0.1f * k, 0), 0.06 * k);
  }
  out.Mix(Note(Instrument::Bell, Midi(103), 0.05, 0.25f, 0), 0.26);  // G7 sparkle
  out.FadeOut(0.1);
  return out;
}

Buffer Heart2() {
  // A bright twinkle: two quick high bells.
  Buffer out(0.4);
  out.Mix(Note(Instrument::Bell, Midi(95), 0.03, 0.8f, 0), 0.0);    // B6
  out.Mix(Note(Instrument::Bell, Midi(100), 0.03, 0.7f, 0), 0.05);  // E7
  out.FadeOut(0.08);
  return out;
}

Buffer Connect() {
  // Couplers meeting: a heavy thud, the clank of the knuckle, the latch dropping.
  Buffer out(0.55);
  out.Mix(Thump(140, 55, 0.07, 0.3), 0.0, 0.9f);
  out.Mix(Clank({{420, 0.5}, {1130, 0.35}, {1790, 0.3}, {2650, 0.2}, {3460, 0.12}}, 0.12, 0.5), 0.0,
          0.8f);
  out.Mix(NoiseBurst(0.05, 1600, 0.8, 17, [](double t) { return Decay(t, 0.008); }), 0.0, 0.9f);
  // The clank and the noise of the latch share the start time 0.075, so they are heard as one
  // event; move them together.
  out.Mix(Clank({{510, 0.4}, {1370, 0.3}, {2210, 0.2}}, 0.05, 0.2), 0.075, 0.45f);
  out.Mix(NoiseBurst(0.03, 2400, 1.2, 18, [](double t) { return Decay(t, 0.005); }), 0.075, 0.4f);
  out.FadeOut(0.05);
  return out;
}

Buffer Disconnect() {
  // The pin lifting: a light clack and a puff of air.
  Buffer out(0.6);
  out.Mix(Clank({{780, 0.4}, {1960, 0.3}, {3100, 0.2}}, 0.05, 0.2), 0.0, 0.7f);
  out.Mix(NoiseBurst(0.03, 2000, 1.0, 23, [](double t) { return Decay(t, 0.006); }), 0.0, 0.6f);
  out.Mix(Thump(220, 120, 0.04, 0.15), 0.0, 0.4f);
  // The hiss needs a buffer of its own because its envelope counts from its own start. Mixed in at
  // 0.06 it ends at 0.56, inside the 0.6 seconds of the whole.
  Buffer hiss(0.5);
  Noise noise(29);
  Biquad hp = Biquad::HighPass(2800.0, 0.7);
  for (std::size_t i = 0; i < hiss.Size(); ++i) {
    const double t = TimeOf(i);
    hiss[i] = static_cast<float>(hp.Run(noise.Next()) * Attack(t, 0.03) * Decay(t, 0.12));
  }
  out.Mix(hiss, 0.06, 0.45f);
  out.FadeOut(0.06);
  return out;
}

Buffer CantMove() {
  // A soft, round "bonk-bonk", falling: not now.
  Buffer out(0.42);
  for (int k = 0; k < 2; ++k) {
    const double from = k == 0 ? 330.0 : 250.0;
    // The factor falls towards 0.62, so the first bonk glides from 330 Hz towards about 205 and
    // the second from 250 towards 155. The second ends at 0.16 + 0.25 = 0.41, just within the
    // buffer.
    out.Mix(Sweep(
                0.25, [=](double t) { return from * (0.62 + 0.38 * Decay(t, 0.05)); },
                [](double t) { return Attack(t, 0.006) * Decay(t, 0.06); }),
            0.16 * k, k == 0 ? 0.9f : 0.75f);
    out.Mix(Sweep(
                0.25, [=](double t) { return 2.0 * from * (0.62 + 0.38 * Decay(t, 0.05)); },
                [](double t) { return 0.15 * Attack(t, 0.004) * Decay(t, 0.03); }),
            0.16 * k);
  }
  out.FadeOut(0.04);
  return out;
}

// The seed changes only the noise layer; the clank and the thump are alike in every click.
Buffer WheelClick(std::uint32_t seed) {
  Buffer out(0.12);
  out.Mix(NoiseBurst(0.04, 2600, 1.1, seed, [](double t) { return Decay(t, 0.006); }), 0.0, 0.8f);
  out.Mix(Clank({{1850, 0.4}, {3020, 0.2}}, 0.02, 0.1), 0.0, 0.6f);
  out.Mix(Thump(150, 80, 0.025, 0.1), 0.0, 0.6f);
  return out;
}

Buffer Rattle() {
  // Wheels over a rail joint: "ka-tan", front bogie then back.
  Buffer out(0.36);
  // Different seeds keep the three clicks from being plain copies. The gaps are 85 and 105
  // milliseconds, and each click is softer than the one before.
  out.Mix(WheelClick(41), 0.0, 1.0f);
  out.Mix(WheelClick(42), 0.085, 0.8f);
  out.Mix(WheelClick(43), 0.19, 0.6f);
  out.FadeOut(0.03);
  return out;
}

Buffer UiClick() {
  Buffer out(0.08);
  out.Mix(Sweep(
              0.08, [](double) { return 1800.0; },
              [](double t) { return Attack(t, 0.0005) * Decay(t, 0.008); }),
          0.0, 0.7f);
  // The pitch moves downwards here: as the attack term rises, 700 Hz falls towards 500.
  out.Mix(Sweep(
              0.08, [](double t) { return 700.0 - 200.0 * Attack(t, 0.03); },
              [](double t) { return Attack(t, 0.001) * Decay(t, 0.015); }),
          0.0, 0.6f);
  out.Mix(NoiseBurst(0.01, 5000, 1.0, 51, [](double t) { return Decay(t, 0.0015); }), 0.0, 0.4f);
  out.FadeOut(0.01);
  return out;
}

Buffer PageFlip() {
  // A page swept over: a paper swish rising and falling, a flap as it lands.
  Buffer out(0.55);
  Noise noise(61);
  // The roughness has its own generator, so changing how often it is drawn leaves the paper noise
  // itself unchanged.
  Noise flutter(62);
  Biquad band = Biquad::BandPass(900.0, 0.9);
  Biquad lp = Biquad::LowPass(6000.0);
  double crinkle = 1.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = TimeOf(i);
    // The band climbs from 900 Hz to 3500 at 0.16 seconds and is back at 900 by 0.32. The clamp
    // holds it there; without it the sine would go negative and ask for -1700 Hz at 0.48.
    band.Retune(900.0 + 2600.0 * std::sin(kPi * std::min(t / 0.32, 1.0)));
    if (i % 300 == 0) crinkle = 0.6 + 0.4 * flutter.Uniform();  // the paper's roughness
    // The rise reaches 1 at 0.16, the moment the band is highest, and the decay takes over from
    // there.
    const double env = t < 0.16 ? std::pow(t / 0.16, 1.5) : Decay(t - 0.16, 0.07);
    out[i] = static_cast<float>(lp.Run(band.Run(noise.Next())) * env * crinkle);
  }
  out.Mix(NoiseBurst(0.1, 500, 0.8, 63, [](double t) { return Attack(t, 0.004) * Decay(t, 0.02); }),
          0.28, 0.7f);
  out.FadeOut(0.05);
  return out;
}

Buffer Stamp() {
  // A rubber stamp coming down: "pon!".
  Buffer out(0.5);
  out.Mix(Thump(170, 70, 0.05, 0.3), 0.0, 1.0f);
  out.Mix(NoiseBurst(0.06, 900, 0.7, 71, [](double t) { return Decay(t, 0.012); }), 0.0, 0.8f);
  out.Mix(Sweep(
              0.2, [](double t) { return 520.0 + 180.0 * Decay(t, 0.02); },
              [](double t) { return Attack(t, 0.002) * Decay(t, 0.045); }),
          0.0, 0.45f);
  out.Mix(Note(Instrument::Bell, Midi(96), 0.04, 0.18f, 0), 0.06);  // a little shine
  out.FadeOut(0.05);
  return out;
}

Buffer Cracker() {
  // A party popper: the bang, the streamers flying, confetti pattering down.
  Buffer out(1.3);
  // The bang and the streamers draw from this one generator in turn, so changing the bang's length
  // or the order of the two loops also changes the streamers' noise.
  Noise noise(81);
  Buffer bang(0.2);
  for (std::size_t i = 0; i < bang.Size(); ++i) {
    const double t = TimeOf(i);
    bang[i] = static_cast<float>(noise.Next() * Attack(t, 0.0005) * Decay(t, 0.012));
  }
  out.Mix(bang, 0.0, 1.0f);
  out.Mix(Thump(120, 50, 0.04, 0.2), 0.0, 0.9f);
  Buffer fwip(0.25);
  Biquad band = Biquad::BandPass(2000.0, 1.5);
  for (std::size_t i = 0; i < fwip.Size(); ++i) {
    const double t = TimeOf(i);
    band.Retune(2000.0 + 4000.0 * t / 0.25);
    fwip[i] = static_cast<float>(band.Run(noise.Next()) * Attack(t, 0.02) * Decay(t, 0.06));
  }
  out.Mix(fwip, 0.01, 0.6f);
  Noise when(82);
  for (int k = 0; k < 46; ++k) {
    // The power crowds the grains towards the start: a draw of 0.5 becomes about 0.33 and lands
    // near 0.39 seconds instead of 0.56. Time, pitch and gain are drawn in that order, so another
    // draw in this loop would shift all the later grains.
    const double at = 0.06 + 1.0 * std::pow(when.Uniform(), 1.6);
    const double freq = 2500.0 + 4000.0 * when.Uniform();
    const float gain = static_cast<float>(0.35 * Decay(at, 0.45) * (0.5 + 0.5 * when.Uniform()));
    // Each grain gets its own seed, or all 46 would be the same noise through different filters.
    out.Mix(NoiseBurst(0.015, freq, 2.0, 100 + static_cast<std::uint32_t>(k),
                       [](double t) { return Decay(t, 0.002); }),
            at, gain);
  }
  out.FadeOut(0.1);
  return out;
}

Buffer Clap(std::uint32_t seed, double freq) {
  // A hand clap is a few bursts a few milliseconds apart.
  Buffer out(0.08);
  for (int k = 0; k < 3; ++k) {
    // Two short bursts lead into a longer, louder one at 8 milliseconds. Multiplying by 7 leaves
    // room for the three values of k: seed 100 uses 700 to 702 and seed 101 uses 707 to 709, so
    // neighbouring claps share no noise.
    out.Mix(
        NoiseBurst(0.07, freq, 1.3, seed * 7 + static_cast<std::uint32_t>(k),
                   [=](double t) { return Attack(t, 0.0007) * Decay(t, k == 2 ? 0.012 : 0.003); }),
        0.004 * k, k == 2 ? 1.0f : 0.6f);
  }
  return out;
}

Buffer ClappingHands() {
  // A small crowd of children clapping.
  Buffer out(1.45);
  Noise jitter(91);
  for (int person = 0; person < 9; ++person) {
    // Tempo, pitch, loudness and first clap are drawn once per person, so each keeps a
    // recognisable clap while the crowd stays out of step.
    const double rate = 4.2 + 1.4 * jitter.Uniform();
    const double freq = 900.0 + 1300.0 * jitter.Uniform();
    const float loud = static_cast<float>(0.5 + 0.5 * jitter.Uniform());
    double t = 0.02 + 0.12 * jitter.Uniform();
    std::uint32_t clap = 0;
    // The last clap starts before 1.3 and lasts 0.08, so it ends by 1.38, within the 1.45 seconds
    // of the buffer.
    while (t < 1.3) {
      out.Mix(Clap(static_cast<std::uint32_t>(person * 100) + clap++, freq), t, loud);
      // The gap varies by up to about 12% either way around the person's own tempo, which keeps
      // the clapping from sounding mechanical.
      t += (1.0 / rate) * (0.88 + 0.24 * jitter.Uniform());
    }
  }
  for (std::size_t i = 0; i < out.Size(); ++i) {
    // One envelope over the finished mix makes the whole crowd die away together, whoever is still
    // clapping.
    out[i] *= static_cast<float>(Release(TimeOf(i), out.Seconds(), 0.45));
  }
  return out;
}

// The table is built on the first call and then kept, so the references handed out stay valid. Its
// order is the order in which EffectIds returns the ids. A new recipe can be reached only once it
// has an entry here.
const std::vector<std::pair<std::string, std::function<Buffer()>>>& Catalogue() {
  static const std::vector<std::pair<std::string, std::function<Buffer()>>> effects = {
      {"SoundTouch", Touch},           {"SoundHeart1", Heart1},
      {"SoundHeart2", Heart2},         {"SoundConnect", Connect},
      {"SoundDisconnect", Disconnect}, {"SoundCantMove", CantMove},
      {"SoundRattle", Rattle},         {"SoundUIClick", UiClick},
      {"SoundPageFlip", PageFlip},     {"SoundStamp", Stamp},
      {"SoundCracker", Cracker},       {"SoundClappingHands", ClappingHands},
  };
  return effects;
}

}  // namespace

std::vector<std::string> EffectIds() {
  std::vector<std::string> ids;
  for (const auto& [id, make] : Catalogue()) ids.push_back(id);
  return ids;
}

Buffer MakeEffect(const std::string& id) {
  for (const auto& [name, make] : Catalogue()) {
    if (name != id) continue;
    Buffer out = make();
    // The offset has to go first: removing it shifts the peaks, so a level set earlier would no
    // longer hold.
    out.RemoveDc();
    out.Normalize(0.8f);
    return out;
  }
  // An unknown id ends the whole program with status 2 instead of returning an empty sound, so
  // callers should take their ids from EffectIds.
  std::fprintf(stderr, "sfx: no effect '%s'\n", id.c_str());
  std::exit(2);
}

}  // namespace sfx
