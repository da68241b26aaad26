/*
 * Builds spoken clips in three stages: morae become a score of control frames, the frames are
 * smoothed, and each sample is then summed from harmonics and filtered noise. Fixed calls bring
 * hand-set morae; narrated text is first read into phones and given a computed tune, and from
 * there both take the same path. A score opens with silence, so the first sound has something to
 * glide from, and it remembers the last vowel from mora to mora. Noise is seeded per line, so a
 * clip can be made again and compared with the shipped one.
 */
#include "Voices.h"

#include "KanaReading.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace sfx {
namespace {

constexpr double kControlRate = 200.0;  // parameter frames per second
constexpr int kFormants = 4;

struct Formants {
  std::array<double, kFormants> freq;
  std::array<double, kFormants> amp;
};

const Formants kNasalN = {{280, 1500, 2500, 3800}, {1.0, 0.2, 0.12, 0.05}};
const Formants kNasalM = {{280, 1100, 2300, 3600}, {1.0, 0.18, 0.1, 0.05}};
const Formants kFlapR = {{380, 1600, 2200, 3600}, {1.0, 0.4, 0.2, 0.1}};

// A child's vowels (formants raised from an adult's); Japanese "u" is unrounded. 'N' is
// the mora ん, a hum through the nose.
Formants Vowel(char v) {
  switch (v) {
    case 'N':
      return kNasalN;
    case 'a':
      return {{950, 1550, 3000, 4100}, {1.0, 0.75, 0.3, 0.15}};
    case 'i':
      return {{380, 2750, 3500, 4300}, {1.0, 0.4, 0.32, 0.15}};
    case 'u':
      return {{420, 1500, 2800, 3900}, {1.0, 0.42, 0.2, 0.1}};
    case 'e':
      return {{560, 2300, 3100, 4100}, {1.0, 0.55, 0.3, 0.15}};
    case 'o':
      return {{580, 950, 2900, 3900}, {1.0, 0.8, 0.2, 0.1}};
  }
  std::fprintf(stderr, "sfx: no vowel '%c'\n", v);
  std::exit(2);
}

// One frame of the voice's controls.
struct Control {
  double semitones = 0.0;  // pitch above the base
  double voice = 0.0;      // voiced loudness
  double noise = 0.0;      // noise loudness
  double noiseFreq = 3000.0;
  double noiseQ = 1.0;
  Formants formants = Vowel('a');
};

// One mora: consonant (may be empty), vowel, length in seconds, pitch from..to. A held
// mora goes on with the vowel before it, without a break.
struct Mora {
  Mora(std::string c, char v, double s, double from, double to, double l = 1.0, bool h = false)
      : consonant(std::move(c)),
        vowel(v),
        seconds(s),
        pitchFrom(from),
        pitchTo(to),
        loud(l),
        held(h) {}
  std::string consonant;
  char vowel;
  double seconds;
  double pitchFrom;
  double pitchTo;
  // Scales the vowel and the voiced parts of the onset; noise bursts keep their strength however
  // quiet the mora is.
  double loud;
  bool held;
};

class Score {
 public:
  void Hold(Control c, double seconds) {
    // Times are rounded to frames of 5 ms, with at least one: 0.012 s is 2.4 frames and becomes 2.
    const int n = std::max(1, static_cast<int>(std::lround(seconds * kControlRate)));
    for (int i = 0; i < n; ++i) frames_.push_back(c);
  }
  const std::vector<Control>& Frames() const { return frames_; }

  // Consonant frames, then the vowel for the rest of the mora.
  void Add(const Mora& m) {
    // Looked up for a stop as well, so a "q" mora needs a letter that Vowel knows although no
    // vowel sounds; another letter ends the program.
    const Formants vowel = Vowel(m.vowel);
    Control c;
    c.semitones = m.pitchFrom;
    c.formants = vowel;
    double used = 0.0;
    auto hold = [&](Control k, double s) {
      Hold(k, s);
      used += s;
    };
    auto silent = [&](double s) {
      Control k = c;
      k.voice = 0.0;
      k.noise = 0.0;
      hold(k, s);
    };
    auto noise = [&](double s, double amp, double freq, double q, double voice) {
      Control k = c;
      k.voice = voice;
      k.noise = amp;
      k.noiseFreq = freq;
      k.noiseQ = q;
      hold(k, s);
    };
    auto voiced = [&](const Formants& f, double s, double amp) {
      Control k = c;
      k.voice = amp * m.loud;
      k.formants = f;
      hold(k, s);
    };
    const std::string& k = m.consonant;
    if (k == "q") {  // the small tsu: a held stop
      silent(m.seconds);
      // With no last vowel the next mora gets no soft break, since the stop has already parted the
      // two.
      lastVowel_ = 0;
      return;
    }
    // A std::function because the glide case calls it again without the y: "ky" runs "k", then a
    // short "i".
    std::function<void(const std::string&)> onset = [&](const std::string& name) {
      if (name == "t" || name == "k" || name == "p") {
        // Closed mouth, a burst whose frequency tells t, k and p apart, then weaker breath around
        // the vowel's second formant, which leads into the vowel. Together they use 0.067 s.
        silent(0.035);
        const double burst = name == "t" ? 4500 : name == "k" ? 2300 : 1100;
        noise(0.012, 0.3, burst, 1.0, 0.0);
        noise(0.02, 0.1, vowel.freq[1], 1.2, 0.0);
      } else if (name == "d" || name == "g" || name == "b") {
        voiced({{220, 1200, 2500, 3600}, {1, 0.05, 0.02, 0.01}}, 0.03, 0.18);
        const double burst = name == "d" ? 3800 : name == "g" ? 2000 : 900;
        noise(0.01, 0.15, burst, 1.0, 0.15);
      } else if (name == "ch") {
        silent(0.03);
        noise(0.06, 0.3, 3300, 1.8, 0.0);
      } else if (name == "ts") {
        silent(0.03);
        noise(0.05, 0.28, 6500, 2.5, 0.0);
      } else if (name == "j") {
        voiced({{220, 1800, 2500, 3600}, {1, 0.05, 0.02, 0.01}}, 0.025, 0.2);
        noise(0.05, 0.2, 3300, 1.8, 0.35);
      } else if (name == "s") {
        noise(0.09, 0.28, 6500, 2.5, 0.0);
      } else if (name == "sh") {
        noise(0.08, 0.3, 3300, 1.8, 0.0);
      } else if (name == "z") {
        voiced({{220, 1800, 2500, 3600}, {1, 0.05, 0.02, 0.01}}, 0.02, 0.2);
        noise(0.06, 0.18, 6000, 2.5, 0.3);
      } else if (name == "h") {
        noise(0.07, 0.15, vowel.freq[1], 0.8, 0.0);
      } else if (name == "f") {  // both lips, softer than h
        noise(0.07, 0.12, 1400, 0.7, 0.0);
      } else if (name == "n" || name == "m") {
        voiced(name == "n" ? kNasalN : kNasalM, 0.055, 0.45);
      } else if (name == "y") {
        voiced(Vowel('i'), 0.05, 0.9);
      } else if (name == "w") {
        voiced({{400, 800, 2600, 3800}, {1.0, 0.5, 0.15, 0.08}}, 0.05, 0.9);
      } else if (name == "r") {
        voiced(kFlapR, 0.025, 0.55);
      } else if (name.size() > 1 && name.back() == 'y') {  // きゃ: the consonant, then a glide
        onset(name.substr(0, name.size() - 1));
        voiced(Vowel('i'), 0.04, 0.9);
      } else if (!name.empty()) {
        std::fprintf(stderr, "sfx: no consonant '%s'\n", name.c_str());
        std::exit(2);
      } else if (m.vowel == lastVowel_ && !m.held) {
        voiced(vowel, 0.035, 0.3);  // a soft break between two of the same vowel ("ii")
      }
    };
    onset(k);
    // Set only after the onset, which compares this vowel with the one before.
    lastVowel_ = m.vowel;
    // The vowel, its pitch gliding from..to.
    const double rest = std::max(0.04, m.seconds - used);
    // The consonant's time comes out of the mora's length, so the rhythm holds: a "t" mora of 0.14
    // s spends 0.067 s on the onset and leaves 0.073 s, or 15 frames. After a long onset the vowel
    // still gets 0.04 s, and the mora then runs over its length.
    const int n = std::max(1, static_cast<int>(std::lround(rest * kControlRate)));
    for (int i = 0; i < n; ++i) {
      Control v = c;
      v.semitones = m.pitchFrom + (m.pitchTo - m.pitchFrom) * (static_cast<double>(i) / n);
      v.voice = m.loud;
      v.noise = 0.006;  // a little breath
      v.noiseFreq = vowel.freq[1];
      v.noiseQ = 1.0;
      frames_.push_back(v);
    }
  }

  // The voice dies away on the last pitch.
  void End(double seconds) {
    // On an empty score this is the default control, which gives the silent lead-in. After morae
    // it keeps their last pitch and formants, so the voice fades without sliding elsewhere.
    Control c = frames_.empty() ? Control{} : frames_.back();
    c.voice = 0.0;
    c.noise = 0.0;
    Hold(c, seconds);
  }

 private:
  std::vector<Control> frames_;
  char lastVowel_ = 0;
};

// One-pole smoothing of every control, so formants glide and onsets are soft.
std::vector<Control> Smooth(std::vector<Control> frames) {
  // The share of the way to the target covered in one frame: 0.03 s is 6 frames and gives about
  // 0.15, 0.004 s gives about 0.71. Pitch therefore glides while noise bursts stay crisp.
  auto coef = [](double seconds) { return 1.0 - std::exp(-1.0 / (seconds * kControlRate)); };
  const double pitch = coef(0.03), formant = coef(0.018), voice = coef(0.008), noise = coef(0.004);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    Control& c = frames[i];
    // Already smoothed, as the pass works in place from front to back; going backwards would lose
    // the glide. The first frame stays as it is, and noiseQ is not smoothed.
    const Control& p = frames[i - 1];
    c.semitones = p.semitones + pitch * (c.semitones - p.semitones);
    c.voice = p.voice + voice * (c.voice - p.voice);
    c.noise = p.noise + noise * (c.noise - p.noise);
    c.noiseFreq = p.noiseFreq + formant * (c.noiseFreq - p.noiseFreq);
    for (int f = 0; f < kFormants; ++f) {
      c.formants.freq[f] = p.formants.freq[f] + formant * (c.formants.freq[f] - p.formants.freq[f]);
      c.formants.amp[f] = p.formants.amp[f] + formant * (c.formants.amp[f] - p.formants.amp[f]);
    }
  }
  return frames;
}

Control Lerp(const Control& a, const Control& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  Control c = a;
  c.semitones = mix(a.semitones, b.semitones);
  c.voice = mix(a.voice, b.voice);
  c.noise = mix(a.noise, b.noise);
  c.noiseFreq = mix(a.noiseFreq, b.noiseFreq);
  c.noiseQ = mix(a.noiseQ, b.noiseQ);
  for (int f = 0; f < kFormants; ++f) {
    c.formants.freq[f] = mix(a.formants.freq[f], b.formants.freq[f]);
    c.formants.amp[f] = mix(a.formants.amp[f], b.formants.amp[f]);
  }
  return c;
}

constexpr std::array<double, kFormants> kBandwidth = {90, 120, 180, 260};

// The voiced source is a sum of harmonics of the pitch, each as loud as the vowel's
// resonances are at its frequency: formants without filters, so nothing can ring.
Buffer Sing(const std::vector<Control>& score, double baseHz, std::uint32_t seed) {
  // The score must hold at least one frame, because the index clamps below use size() - 1; the
  // opening silence in Voice provides it.
  const std::vector<Control> frames = Smooth(score);
  Buffer out(static_cast<double>(frames.size()) / kControlRate);
  Noise noise(seed);
  Noise wobble(seed + 1);
  Biquad band = Biquad::BandPass(3000.0, 1.0);
  double phase = 0.0;
  double drift = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double at = t * kControlRate;
    // Both indices stop at the last frame, where the two blended frames are the same and the
    // fraction no longer matters.
    const auto f = std::min(static_cast<std::size_t>(at), frames.size() - 1);
    const Control c = Lerp(frames[f], frames[std::min(f + 1, frames.size() - 1)], at - f);
    if (i % 64 == 0) drift += 0.02 * (wobble.Next() - drift);  // a little natural unsteadiness
    const double vibrato = 0.22 * std::sin(kTwoPi * 5.6 * t) + drift;
    const double f0 = baseHz * std::pow(2.0, (c.semitones + vibrato) / 12.0);
    double voiced = 0.0;
    // A higher voice has fewer harmonics under the limit: at 330 Hz the last one is the 16th, at
    // 5280 Hz.
    for (int k = 1; k * f0 < 5500.0; ++k) {
      const double hf = k * f0;
      double gain = 0.02;
      for (int r = 0; r < kFormants; ++r) {
        // x is 1 at half a bandwidth from the centre, where the resonance gives half its
        // amplitude: 'a' at 995 Hz gets 0.5 from its first formant at 950 Hz.
        const double x = (hf - c.formants.freq[r]) / (kBandwidth[r] * 0.5);
        gain += c.formants.amp[r] / (1.0 + x * x);
      }
      voiced += gain / std::pow(k, 0.7) * std::sin(k * phase);
    }
    if (i % 32 == 0) band.Retune(c.noiseFreq, c.noiseQ);
    const double hiss = band.Run(noise.Next()) * 1.5;
    out[i] = static_cast<float>(c.voice * voiced * 0.35 + c.noise * hiss);
    // Summed step by step because the pitch moves; f0 times t would make the phase jump at each
    // change of f0.
    phase += kTwoPi * f0 / kRate;
    // Takes off a whole number of turns, so sin(k * phase) is unchanged for a whole k while the
    // phase stays small enough to be precise.
    if (phase > kTwoPi * 1000.0) phase -= kTwoPi * 1000.0;
  }
  return out;
}

struct Line {
  std::string id;
  std::string text;  // what it says, for the list of sounds
  double baseHz;
  std::vector<Mora> morae;
};

// The order counts: MakeVoice seeds a line by its place here, so a line put in earlier than the
// end changes the noise of those after it, and their clips no longer match the shipped ones.
// Pitches are semitones above baseHz.
std::vector<Line> Lines() {
  return {
      {"OutGameTitle01",
       "れーるぶっく！",
       330.0,
       {{"r", 'e', 0.34, 5, 7},
        {"r", 'u', 0.14, 5, 4},
        {"b", 'u', 0.15, 7, 7},
        {"q", 'u', 0.08, 7, 7},
        {"k", 'u', 0.3, 10, 5, 0.9}}},
      {"OutGameTitle02",
       "タッチしてね！",
       330.0,
       {{"t", 'a', 0.14, 7, 7},
        {"q", 'a', 0.07, 7, 7},
        {"ch", 'i', 0.18, 8, 7},
        {"sh", 'i', 0.15, 5, 5, 0.7},
        {"t", 'e', 0.15, 4, 4},
        {"n", 'e', 0.42, 7, 10}}},
      {"OutGameClear01",
       "やったー！",
       340.0,
       {{"y", 'a', 0.18, 4, 5}, {"q", 'a', 0.1, 5, 5}, {"t", 'a', 0.6, 9, 12}}},
      {"OutGameClear02",
       "すごーい！",
       340.0,
       {{"s", 'u', 0.18, 5, 5, 0.7}, {"g", 'o', 0.45, 9, 13}, {"", 'i', 0.3, 10, 6}}},
      {"OutGameClear03",
       "じょうず！",
       340.0,
       {{"j", 'o', 0.2, 7, 8}, {"", 'o', 0.2, 9, 9}, {"z", 'u', 0.38, 7, 4}}},
      {"OutGameClear04",
       "いいね！",
       340.0,
       {{"", 'i', 0.17, 4, 5}, {"", 'i', 0.17, 7, 8}, {"n", 'e', 0.45, 10, 6}}},
      {"OutGameClear05",
       "できたね！",
       340.0,
       {{"d", 'e', 0.15, 4, 4},
        {"k", 'i', 0.15, 7, 7},
        {"t", 'a', 0.18, 9, 9},
        {"n", 'e', 0.45, 8, 11}}},
  };
}

// Sung into a clip: a breath of silence first, at least a second long, so a line is never
// clipped short by a fade.
Buffer Voice(const std::vector<Mora>& morae, double baseHz, std::uint32_t seed) {
  Score score;
  score.End(0.06);
  for (const Mora& m : morae) score.Add(m);
  score.End(0.2);
  Buffer sung = Sing(score.Frames(), baseHz, seed);
  // OutGameClear03 comes to 1.04 s with its lead-in and tail, so it is padded to 1.05 s; longer
  // lines keep their length.
  Buffer out(std::max(sung.Seconds(), 1.05));
  out.Mix(sung, 0.0);
  out.RemoveDc();
  out.Normalize(0.8f);
  out.FadeOut(0.02);
  return out;
}

bool Voiceless(const std::string& consonant) {
  for (const char* k : {"k", "s", "sh", "t", "ch", "ts", "h", "f", "p", "ky", "hy", "py"}) {
    if (consonant == k) return true;
  }
  return false;
}

double PauseSeconds(char mark) {
  switch (mark) {
    case ' ':
      return 0.05;
    case ',':
      return 0.3;
    default:
      return 0.55;
  }
}

// A storyteller's tune: each word starts low and steps up, the words of a phrase drift
// down, a sentence falls at its end, a call rises and a question goes up.
std::vector<Mora> Intone(const std::vector<Phone>& phones) {
  constexpr double kMora = 0.155;
  constexpr double kTop = 8.0;
  std::vector<Mora> morae;
  // The pitch that words of the current phrase step up to, in semitones above the base.
  double top = kTop;
  std::size_t word = 0;  // morae of the word so far
  // The last vowel spoken, handed to stops and pauses because Score::Add needs a known vowel even
  // for silence; 'a' serves if the text opens with one.
  char vowel = 'a';
  double pitch = top;
  for (std::size_t i = 0; i < phones.size(); ++i) {
    const Phone& p = phones[i];
    if (p.kind == Phone::Kind::Pause) {
      morae.emplace_back("q", vowel, PauseSeconds(p.mark), pitch, pitch);
      word = 0;
      // A space lowers the top by 0.8 but not below 3, a comma by 0.5, and other marks reset it:
      // three words in a row reach 8, 7.2 and 6.4.
      top = p.mark == ' ' ? std::max(3.0, top - 0.8) : (p.mark == ',' ? top - 0.5 : kTop);
      continue;
    }
    const Phone* next = i + 1 < phones.size() ? &phones[i + 1] : nullptr;
    // The mark right after this phone, or 0 inside a word. Text that ends without a mark is
    // intoned as if it ended in '.'.
    const char end = !next ? '.' : (next->kind == Phone::Kind::Pause ? next->mark : 0);
    const bool wordEnds = end != 0;
    double from = word == 0 ? top - 3.0 : top;
    double to = from;
    double seconds = kMora;
    // Lasts only for a word before a space, as the other marks replace it below. A word of one
    // mora keeps its low start.
    if (wordEnds && word > 0) from = to = top - 0.5;
    if (end == '.') {
      // With the top at 8, the last mora falls from 7 to 3.5 and lasts 0.2325 s.
      from = top - 1.0;
      to = top - 4.5;
      seconds *= 1.5;
    } else if (end == '!') {
      from = top + 1.0;
      to = top + 4.0;
      seconds *= 1.7;
    } else if (end == '?') {
      from = top;
      to = top + 5.0;
      seconds *= 1.6;
    } else if (end == ',') {
      from = top;
      to = top + 1.0;
      seconds *= 1.3;
    }
    switch (p.kind) {
      case Phone::Kind::Mora: {
        // i and u whisper between voiceless consonants and at a sentence's end (です).
        const bool devoiced =
            (p.vowel == 'i' || p.vowel == 'u') && Voiceless(p.consonant) &&
            (!next || next->kind == Phone::Kind::Stop ||
             (next->kind == Phone::Kind::Pause && next->mark != ' ' && next->mark != '!') ||
             (next->kind == Phone::Kind::Mora && Voiceless(next->consonant)));
        // A vowel before ',' or '?' is hushed like one before '.', but before '!' it stays full.
        // The 0.3 leaves the consonant's noise alone, so the mora is still heard.
        morae.emplace_back(p.consonant, p.vowel, seconds, from, to, devoiced ? 0.3 : 1.0);
        vowel = p.vowel;
        break;
      }
      case Phone::Kind::Nasal:
        morae.emplace_back("", 'N', seconds * 0.9, from, to, 0.6);
        vowel = 'N';
        break;
      case Phone::Kind::Stop:
        morae.emplace_back("q", vowel, seconds * 0.6, from, to);
        break;
      case Phone::Kind::Long:
        // Starts at the pitch where the phone before it ended and is marked held, so Score::Add
        // puts no break between them and they sound as one long vowel.
        morae.emplace_back("", p.vowel, seconds, word == 0 ? from : pitch, to, 1.0, true);
        vowel = p.vowel;
        break;
      case Phone::Kind::Pause:
        break;
    }
    pitch = to;
    ++word;
  }
  return morae;
}

// FNV-1a over the bytes, where the unsigned overflow is part of the hash. The cast keeps bytes
// above 127 from being sign-extended, so the seed does not depend on whether char is signed.
std::uint32_t SeedOf(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

std::vector<std::string> VoiceIds() {
  std::vector<std::string> ids;
  for (const Line& line : Lines()) ids.push_back(line.id);
  return ids;
}

Buffer MakeVoice(const std::string& id) {
  std::uint32_t seed = 500;
  for (const Line& line : Lines()) {
    ++seed;
    if (line.id == id) return Voice(line.morae, line.baseHz, seed);
  }
  std::fprintf(stderr, "sfx: no voice '%s'\n", id.c_str());
  std::exit(2);
}

// Bad text comes back as an error, while MakeVoice ends the program on an unknown id. The seed
// comes from the id alone, so other narrated lines can be added or moved without changing this
// clip.
engine::Result<Buffer> SpeakLine(const std::string& id, const std::string& text) {
  auto phones = ReadKana(SpokenText(text));
  if (!phones)
    return engine::Fail("voice '" + id + "': " + phones.ErrorMessage() + " in \"" + text + "\"");
  if (phones->empty())
    return engine::Fail("voice '" + id + "': nothing to say in \"" + text + "\"");
  return Voice(Intone(*phones), 330.0, SeedOf(id));
}

std::string VoiceText(const std::string& id) {
  for (const Line& line : Lines()) {
    if (line.id == id) return line.text;
  }
  return {};
}

}  // namespace sfx
