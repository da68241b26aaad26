#include "Music.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "Instruments.h"
#include "Score.h"

namespace sfx {
namespace {

struct Part {
  Part(Instrument i, std::string s, float g, double l = 0.92)
      : instrument(i), score(std::move(s)), gain(g), legato(l) {}
  Instrument instrument;
  std::string score;
  float gain;
  double legato;  // held part of each note's length
};

// A drum line: one character per step, 'x' loud, 'o' soft, anything else silent.
struct Drum {
  std::function<Buffer()> sound;
  std::string pattern;
  int stepsPerBeat = 2;
  float gain = 1.0f;
};

struct Song {
  std::string id;
  double bpm = 120.0;
  double beats = 8.0;
  double swing = 0.0;  // off-beat eighths start this many beats late
  std::vector<Part> parts;
  std::vector<Drum> drums;
  std::function<void(Buffer&)> extra;  // anything beyond notes (waves)
};

double SwungBeat(double beat, double swing) {
  const double frac = beat - std::floor(beat);
  return std::abs(frac - 0.5) < 1e-9 ? beat + swing : beat;
}

Buffer Render(const Song& song) {
  const double secondsPerBeat = 60.0 / song.bpm;
  Buffer loop(song.beats * secondsPerBeat);
  std::uint32_t seed = 1;
  for (const Part& part : song.parts) {
    const double beats = ScoreBeats(part.score);
    if (std::abs(beats - song.beats) > 1e-9) {
      std::fprintf(stderr, "sfx: %s: a part lasts %g beats, the loop %g\n", song.id.c_str(), beats,
                   song.beats);
      std::exit(2);
    }
    for (const ScoreNote& n : ParseScore(part.score)) {
      const Buffer note = Note(part.instrument, Midi(n.midi),
                               n.length * secondsPerBeat * part.legato, n.velocity, seed++);
      loop.MixWrapped(note, SwungBeat(n.beat, song.swing) * secondsPerBeat, part.gain);
    }
  }
  for (const Drum& drum : song.drums) {
    const Buffer hit = drum.sound();
    for (std::size_t step = 0; step < drum.pattern.size(); ++step) {
      const char c = drum.pattern[step];
      if (c != 'x' && c != 'o') continue;
      const double beat = static_cast<double>(step) / drum.stepsPerBeat;
      loop.MixWrapped(hit, SwungBeat(beat, song.swing) * secondsPerBeat,
                      drum.gain * (c == 'x' ? 1.0f : 0.5f));
    }
  }
  if (song.extra) song.extra(loop);
  loop.RemoveDc(/*looped=*/true);
  loop.Normalize(0.6f);
  return loop;
}

// Surf: low-passed noise swelling twice per loop. The noise runs on past the loop's end
// and is cross-faded into its start, so the loop joins up without a click.
void Waves(Buffer& loop) {
  Noise noise(4242);
  Biquad lp = Biquad::LowPass(700.0, 0.6);
  Biquad lp2 = Biquad::LowPass(1400.0, 0.5);
  for (int i = 0; i < kRate; ++i) lp2.Run(lp.Run(noise.Next()));  // settle the filters
  const std::size_t fade = Buffer::Frames(0.25);
  std::vector<float> surf(loop.Size() + fade);
  for (float& s : surf) s = lp2.Run(lp.Run(noise.Next()));
  const double period = loop.Seconds() / 2.0;
  for (std::size_t i = 0; i < loop.Size(); ++i) {
    float n = surf[i];
    if (i < fade) {
      const float w = static_cast<float>(i) / static_cast<float>(fade);
      n = n * w + surf[loop.Size() + i] * (1.0f - w);
    }
    const double t = static_cast<double>(i) / kRate;
    const double swell = 0.5 - 0.5 * std::cos(kTwoPi * t / period);
    loop[i] += static_cast<float>(n * (0.15 + 0.85 * swell * swell) * 2.2);
  }
}

std::vector<Song> Songs() {
  std::vector<Song> songs;

  // The book's menu: a music box in C, unhurried.
  songs.push_back({"SoundBgmMainMenu",
                   100,
                   8,
                   0.0,
                   {{Instrument::MusicBox,
                     "E5:0.5 G5:0.5 C6:1 B5:0.5 G5:0.5 A5:1 "
                     "F5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:0.5 G4:1",
                     1.0f},
                    {Instrument::Bass, "C3:1 G3:1 C3:1 G3:1 F2:1 A2:1 G2:1 B2:1", 0.55f},
                    {Instrument::Pad, "C4+E4+G4:4 F4+A4+C5:2 G3+B3+D4:2", 0.18f, 1.0}},
                   {{[] { return Shaker(11); }, ".o.o.o.o.o.o.o.o", 2, 0.25f}},
                   {}});

  // Mountains, first: an alpine waltz on a squeeze box, oom-pah-pah.
  songs.push_back(
      {"SoundBgmMountain01",
       150,
       12,
       0.0,
       {{Instrument::Reed, "C5:1 A4:1 C5:1 F5:2 E5:0.5 D5:0.5 C5:1 Bb4:1 G4:1 E4:1 G4:1 C5:1", 0.8f,
         0.85},
        {Instrument::Bass, "F2:1 R:2 C3:1 R:2 C3:1 R:2 C2:1 R:2", 0.7f},
        {Instrument::Pluck,
         "R:1 A3+C4+F4:1 A3+C4+F4:1 R:1 A3+C4+F4:1 A3+C4+F4:1 "
         "R:1 Bb3+C4+E4:1 Bb3+C4+E4:1 R:1 G3+C4+E4:1 G3+C4+E4:1",
         0.3f, 0.5}},
       {},
       {}});

  // Mountains, second: a brisk march with the chug of the wheels.
  songs.push_back({"SoundBgmMountain02",
                   132,
                   12,
                   0.0,
                   {{Instrument::Flute,
                     "G5:0.5 G5:0.5 A5:0.5 B5:0.5 D6:1 B5:1 C6:0.5 B5:0.5 A5:0.5 G5:0.5 "
                     "A5:2 B5:0.5 A5:0.5 G5:0.5 F#5:0.5 G5:1 D5:1",
                     0.9f, 0.85},
                    {Instrument::Bass,
                     "G2:1 D3:1 G2:1 D3:1 D3:1 A2:1 D3:1 F#2:1 G2:1 D3:1 G2:1 D2:1", 0.6f, 0.7}},
                   {{[] { return WoodBlock(1150.0); }, "x.o.x.o.x.o.x.o.x.o.x.o.", 2, 0.35f},
                    {[] { return Shaker(21); }, ".x.x.x.x.x.x.x.x.x.x.x.x", 2, 0.35f},
                    {[] { return Kick(); }, "x...x...x...x...x...x...", 2, 0.5f}},
                   {}});

  // Mountains, third: a slow flute over a rippling harp.
  songs.push_back(
      {"SoundBgmMountain03",
       92,
       8,
       0.0,
       {{Instrument::Flute, "F#5:1.5 E5:0.5 D5:1 A4:1 B4:1 D5:1 E5:1.5 C#5:0.5", 0.9f, 0.95},
        {Instrument::Pluck,
         "D4:0.5 F#4:0.5 A4:0.5 F#4:0.5 D4:0.5 F#4:0.5 A4:0.5 F#4:0.5 "
         "G3:0.5 B3:0.5 D4:0.5 B3:0.5 A3:0.5 C#4:0.5 E4:0.5 C#4:0.5",
         0.35f, 0.9},
        {Instrument::Bass, "D3:2 A2:2 G2:2 A2:2", 0.55f}},
       {},
       {}});

  // Forest, first: marimbas in A, a woodpecker knocking.
  songs.push_back({"SoundBgmForest01",
                   108,
                   8,
                   0.0,
                   {{Instrument::Marimba,
                     "A5:0.5 C#6:0.5 E6:0.5 C#6:0.5 B5:0.5 A5:0.5 F#5:1 "
                     "E5:0.5 F#5:0.5 A5:0.5 B5:0.5 C#6:1 B5:1",
                     1.0f},
                    {Instrument::Marimba,
                     "A3:0.5 E4:0.5 A4:0.5 E4:0.5 A3:0.5 E4:0.5 A4:0.5 E4:0.5 "
                     "D4:0.5 A4:0.5 D5:0.5 A4:0.5 E4:0.5 B4:0.5 E5:0.5 B4:0.5",
                     0.5f},
                    {Instrument::Bass, "A2:2 A2:2 D3:2 E3:2", 0.5f}},
                   {{[] { return WoodBlock(820.0); }, "x..x..x.x..x..x.", 2, 0.3f}},
                   {}});

  // Forest, second: pizzicato and a glockenspiel, with a little swing.
  songs.push_back(
      {"SoundBgmForest02",
       104,
       8,
       0.12,
       {{Instrument::Bell,
         "G5:1 Bb5:0.5 G5:0.5 Eb5:1 F5:1 G5:0.5 F5:0.5 Eb5:0.5 D5:0.5 Eb5:1 Bb4:1", 0.8f},
        {Instrument::Pluck,
         "Eb4:0.5 G4:0.5 Bb4:0.5 G4:0.5 Eb4:0.5 G4:0.5 Bb4:0.5 G4:0.5 "
         "Ab3:0.5 C4:0.5 Eb4:0.5 C4:0.5 Bb3:0.5 D4:0.5 F4:0.5 D4:0.5",
         0.45f, 0.4},
        {Instrument::Bass, "Eb3:2 Bb2:2 Ab2:2 Bb2:2", 0.55f, 0.6}},
       {{[] { return Shaker(31); }, "x.o.x.o.x.o.x.o.", 2, 0.2f}},
       {}});

  // The sea: a harp rocking in 3/4 over the surf.
  songs.push_back({"SoundBgmSea",
                   72,
                   6,
                   0.0,
                   {{Instrument::Pluck,
                     "Bb3:0.5 F4:0.5 Bb4:0.5 D5:0.5 Bb4:0.5 F4:0.5 "
                     "Eb4:0.5 G4:0.5 Bb4:0.5 Eb5:0.5 Bb4:0.5 G4:0.5",
                     0.5f, 0.95},
                    {Instrument::Flute, "D5:2 F5:1 Eb5:1.5 D5:0.5 C5:1", 0.55f, 0.95},
                    {Instrument::Bass, "Bb2:3 Eb2:3", 0.45f}},
                   {},
                   Waves});

  // Night: a lullaby on a quiet music box, stars twinkling.
  songs.push_back({"SoundBgmNight",
                   84,
                   6,
                   0.0,
                   {{Instrument::MusicBox,
                     "Eb5:1:0.8 C5:1:0.7 Ab4:1:0.7 Bb4:1.5:0.8 C5:0.5:0.7 Eb5:1:0.75", 0.9f},
                    {Instrument::MusicBox, "R:2.5 Ab6:0.5:0.3 R:2.5 Eb6:0.5:0.25", 0.8f},
                    {Instrument::Pad, "Ab3+C4+Eb4:3 Db4+F4+Ab4:1.5 Eb3+G3+Bb3:1.5", 0.22f, 1.0},
                    {Instrument::Bass, "Ab2:3:0.7 Db3:1.5:0.6 Eb3:1.5:0.6", 0.4f}},
                   {{[] { return Triangle(); }, ".x..........", 2, 0.12f}},
                   {}});

  return songs;
}

}  // namespace

std::vector<std::string> MusicIds() {
  std::vector<std::string> ids;
  for (const Song& song : Songs()) ids.push_back(song.id);
  return ids;
}

Buffer MakeMusic(const std::string& id) {
  for (const Song& song : Songs()) {
    if (song.id == id) return Render(song);
  }
  std::fprintf(stderr, "sfx: no music '%s'\n", id.c_str());
  std::exit(2);
}

}  // namespace sfx
