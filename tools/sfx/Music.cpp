/*
 * Holds the looping tunes as text and renders them to audio. Pieces describes each tune as themes,
 * a playing order, accompaniment and drums; Render checks that description, sizes the loop from
 * its beats, and lets a Band place the notes in it. Drums and any extra sound are mixed in next,
 * and the level is set last, over everything. Positions are counted in beats from the start of the
 * piece and become seconds where a sound is mixed. A mistake in the data or an unknown id ends the
 * program with status 2.
 */
#include "Music.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "Instruments.h"
#include "Score.h"

namespace sfx {
namespace {

// A drum line: one character per step, 'x' loud, 'o' soft, anything else silent. The
// pattern repeats through the piece.
struct Drum {
  // Called once per render; the same hit is then mixed in at each sounding step.
  std::function<Buffer()> sound;
  // Must not be empty, since its length is used as a divisor. Eight characters at two steps per
  // beat last four beats.
  std::string pattern;
  int stepsPerBeat = 2;
  float gain = 1.0f;
};

// A theme: its tune and the chords under it ("F:3 C7:1.5 ..." root, quality, beats;
// qualities "", "m", "7", "m7", "maj7", "6").
struct Theme {
  std::string melody;
  std::string chords;
};

// One time through a theme, and who plays its tune.
struct Turn {
  // Any value other than 'A' plays the second theme.
  char theme;  // 'A' or 'B'
  Instrument lead;
  float gain;
  int octave = 0;  // the tune moved by octaves
};

enum class Style {
  Arpeggio,  // broken chord in eighths
  Offbeat,   // short chords on the off-beats (a march's "pah")
  Waltz,     // chords on beats two and three
  Held,      // the chord held for as long as it lasts
};

struct Accompaniment {
  Style style;
  Instrument instrument;
  float gain;
  // Moves the lowest note the chord may start from, by 12 semitones per octave.
  int octave = 0;
};

struct Piece {
  std::string id;
  double bpm = 100.0;
  int beatsPerBar = 4;
  double swing = 0.0;  // off-beat eighths start this many beats late
  Theme a;
  Theme b;
  std::vector<Turn> form;
  std::vector<Accompaniment> accompaniment;
  // The bass has no switch of its own: Render plays it under each chord of each piece, and this
  // sets its level.
  float bassGain = 0.5f;
  std::vector<Drum> drums;
  std::function<void(Buffer&)> extra;  // anything beyond notes (waves)
  double legato = 0.92;                // held part of each tune note's length
};

struct Chord {
  // Counted from the start of the piece when rendering, and from 0 when a theme is just being
  // measured.
  double beat = 0.0;
  double length = 0.0;
  int root = 0;  // pitch class, C = 0
  std::vector<int> intervals;
};

// Never returns, so code after a failed check can rely on the checked values.
[[noreturn]] void Bad(const Piece& piece, const std::string& why) {
  std::fprintf(stderr, "sfx: %s: %s\n", piece.id.c_str(), why.c_str());
  std::exit(2);
}

std::vector<Chord> ParseChords(const Piece& piece, const std::string& text, double startBeat) {
  std::vector<Chord> chords;
  std::istringstream in(text);
  std::string token;
  double beat = startBeat;
  while (in >> token) {
    const std::size_t colon = token.find(':');
    // Without a colon the whole token is read here, which does no harm; the next line rejects it
    // before colon is used for arithmetic.
    const NoteLetter root = ReadNoteLetter(token.substr(0, colon));
    if (colon == std::string::npos || root.length == 0) Bad(piece, "bad chord '" + token + "'");
    Chord c;
    c.beat = beat;
    // Text that is not a number gives 0, which the length check further down rejects.
    c.length = std::strtod(token.c_str() + colon + 1, nullptr);
    // Brings the root into 0 to 11 even when an accidental crosses the octave: -1 becomes 11 and
    // 12 becomes 0.
    c.root = (root.semitone + 12) % 12;
    // What stands between the note name and the colon. In "F#m:2" the name takes two characters
    // and the colon is at 3, leaving "m".
    const std::string quality = token.substr(root.length, colon - root.length);
    if (quality.empty()) {
      c.intervals = {0, 4, 7};
    } else if (quality == "m") {
      c.intervals = {0, 3, 7};
    } else if (quality == "7") {
      c.intervals = {0, 4, 7, 10};
    } else if (quality == "m7") {
      c.intervals = {0, 3, 7, 10};
    } else if (quality == "maj7") {
      c.intervals = {0, 4, 7, 11};
    } else if (quality == "6") {
      c.intervals = {0, 4, 7, 9};
    } else {
      Bad(piece, "bad chord '" + token + "'");
    }
    if (c.length <= 0.0) Bad(piece, "bad chord '" + token + "'");
    chords.push_back(c);
    // Chords follow one another without gaps, so a wrong length shifts all the later ones.
    beat += c.length;
  }
  return chords;
}

// Parsing the text for its length also validates it, so a bad chord stops the render before any
// sound is made.
double BeatsOf(const Piece& piece, const std::string& chords) {
  double beats = 0.0;
  for (const Chord& c : ParseChords(piece, chords, 0.0)) beats += c.length;
  return beats;
}

// The chord's tones from the lowest at or above `floor` (a MIDI note), upwards.
std::vector<double> Voicing(const Chord& c, int floor) {
  // The second % 12 is needed because C++ keeps the sign of a negative remainder. For F, 5, above
  // 55: -50 % 12 is -2, then 10, giving note 65. The root thus lies within the 12 notes from
  // floor.
  int root = floor + ((c.root - floor) % 12 + 12) % 12;
  std::vector<double> notes;
  for (int i : c.intervals) notes.push_back(root + i);
  return notes;
}

double SwungBeat(double beat, double swing) {
  // Half-beat positions move and all others stay put. With swing 0.12, beat 2.5 sounds at 2.62
  // while 2.25 is left alone. The tolerance allows for rounding in summed beats.
  const double frac = beat - std::floor(beat);
  return std::abs(frac - 0.5) < 1e-9 ? beat + swing : beat;
}

// Places notes of one piece into its loop. It keeps references to both, so they must outlive it.
// Callers give beats without swing; Play adds it, and turns beats into seconds at the piece's
// tempo.
class Band {
 public:
  Band(const Piece& piece, Buffer& out) : piece_(piece), out_(out) {}

  void Play(Instrument instrument, double midi, double beat, double beats, float velocity,
            float gain) {
    const double secondsPerBeat = 60.0 / piece_.bpm;
    // Each note gets a new seed, so repeated plucks differ in their noise. Seeds follow the order
    // of calls, so reordering parts changes the sound of later notes.
    const Buffer note = Note(instrument, Midi(midi), beats * secondsPerBeat, velocity, seed_++);
    // Notes ring past their held length and may run over the end of the loop, so they are mixed in
    // wrapped. Swing delays the start and leaves the length unchanged.
    out_.MixWrapped(note, SwungBeat(beat, piece_.swing) * secondsPerBeat, gain);
  }

  void Accompany(const Accompaniment& part, const Chord& c) {
    // At octave 0 the root lies between MIDI 55 and 66; at -1, between 43 and 54.
    const std::vector<double> tones = Voicing(c, 55 + 12 * part.octave);
    const int bar = piece_.beatsPerBar;
    switch (part.style) {
      case Style::Arpeggio: {
        // Up and down the chord, the pattern tied to the bar so every chord falls in step.
        static const int kUp[] = {0, 1, 2, 3, 2, 1, 2, 1};
        std::vector<double> line = tones;
        // The pattern reaches index 3, so a triad gets its root again an octave up; four-note
        // chords are long enough already.
        if (line.size() < 4) line.push_back(tones[0] + 12);
        // The small margin keeps a rounding error from adding one more note where the next chord
        // starts.
        for (double beat = c.beat; beat < c.beat + c.length - 1e-9; beat += 0.5) {
          // Counted from the bar and not from the chord: a chord entering on the third beat of a
          // 4/4 bar starts at step 4, its third tone. A 3/4 bar has six steps, so it uses the
          // first six entries.
          const auto step = static_cast<int>(std::lround(std::fmod(beat, bar) * 2.0));
          const double note = line[static_cast<std::size_t>(kUp[step % 8]) % line.size()];
          Play(part.instrument, note, beat, 0.5, step % 2 ? 0.75f : 0.9f, part.gain);
        }
        break;
      }
      case Style::Offbeat:
      case Style::Waltz:
        // Starts at the first whole beat not before the chord and moves in half beats. The margin
        // inside ceil keeps a beat a hair above 4 from being taken as 5.
        for (double beat = std::ceil(c.beat - 1e-9); beat < c.beat + c.length - 1e-9; beat += 0.5) {
          const double inBar = std::fmod(beat, bar);
          // Steps fall on whole or half beats, so 0.25 tells them apart with room for rounding.
          // Offbeat takes the halves; Waltz takes the whole beats after the first, 1 and 2 of a
          // 3/4 bar counted from 0.
          const bool on = part.style == Style::Offbeat
                              ? std::fmod(inBar, 1.0) > 0.25
                              : inBar > 0.75 && std::fmod(inBar, 1.0) < 0.25;
          if (!on) continue;
          for (double t : tones) Play(part.instrument, t, beat, 0.4, 0.8f, part.gain);
        }
        break;
      case Style::Held:
        for (double t : tones) Play(part.instrument, t, c.beat, c.length, 1.0f, part.gain);
        break;
    }
  }

  // The root on the bar's first beat, the fifth halfway through a long chord.
  void Bass(const Chord& c) {
    const double root = Voicing(c, 40)[0];
    const int bar = piece_.beatsPerBar;
    for (double beat = c.beat; beat < c.beat + c.length - 1e-9; beat += 1.0) {
      const double inBar = std::fmod(beat, bar);
      // The exact comparison is sound because beat starts as a copy of c.beat. A chord entering in
      // mid-bar therefore opens with its root as well, and a long one repeats it at each barline.
      const bool first = beat == c.beat || inBar < 1e-9;
      const bool half = bar == 4 && std::abs(inBar - 2.0) < 1e-9;
      if (!first && !half) continue;
      // A fifth that would reach 52 drops an octave, which keeps the line between 40 and 51: G at
      // 43 goes up to 50, A at 45 goes down to 40.
      const double note = first ? root : root + 7 - (root + 7 >= 52 ? 12 : 0);
      // A note lasts at most half a 4/4 bar or one 3/4 bar, and stops with its chord, so it does
      // not sound into the next harmony.
      const double length = std::min(bar == 4 ? 2.0 : 3.0, c.beat + c.length - beat);
      Play(Instrument::Bass, note, beat, length * 0.8, 0.8f, piece_.bassGain);
    }
  }

 private:
  const Piece& piece_;
  Buffer& out_;
  std::uint32_t seed_ = 1;
};

Buffer Render(const Piece& piece) {
  double beats = 0.0;
  for (const Turn& turn : piece.form) {
    const Theme& theme = turn.theme == 'A' ? piece.a : piece.b;
    const double melody = ScoreBeats(theme.melody);
    const double chords = BeatsOf(piece, theme.chords);
    // Tune and chords must end together on a barline. Otherwise the next theme would begin in
    // mid-bar, and arpeggio, bass and drums, which all count from the bar, would fall out of step.
    if (std::abs(melody - chords) > 1e-9 || std::fmod(chords, piece.beatsPerBar) > 1e-9) {
      Bad(piece, std::string("theme ") + turn.theme + ": the tune lasts " + std::to_string(melody) +
                     " beats, the chords " + std::to_string(chords));
    }
    beats += chords;
  }
  const double secondsPerBeat = 60.0 / piece.bpm;
  // The loop is exactly as long as the beats, so its end meets its start in tempo; tails that ring
  // on do not lengthen it.
  Buffer loop(beats * secondsPerBeat);
  // Tempo and form are bound together here: 96 beats last exactly a minute at 96 bpm, so a faster
  // tempo needs another turn.
  if (loop.Seconds() < 60.0) Bad(piece, "lasts under a minute");
  Band band(piece, loop);
  double at = 0.0;
  for (const Turn& turn : piece.form) {
    const Theme& theme = turn.theme == 'A' ? piece.a : piece.b;
    for (const ScoreNote& n : ParseScore(theme.melody, at)) {
      band.Play(turn.lead, n.midi + 12.0 * turn.octave, n.beat, n.length * piece.legato, n.velocity,
                turn.gain);
    }
    for (const Chord& c : ParseChords(piece, theme.chords, at)) {
      for (const Accompaniment& part : piece.accompaniment) band.Accompany(part, c);
      band.Bass(c);
    }
    // Moves on by the tune's length, which the check above has shown equal to that of the chords.
    at += ScoreBeats(theme.melody);
  }
  for (const Drum& drum : piece.drums) {
    const Buffer hit = drum.sound();
    const auto steps = static_cast<std::size_t>(std::lround(beats * drum.stepsPerBeat));
    for (std::size_t step = 0; step < steps; ++step) {
      // The step count runs through the whole piece and does not restart with a theme, so a
      // pattern should span whole bars.
      const char c = drum.pattern[step % drum.pattern.size()];
      if (c != 'x' && c != 'o') continue;
      const double beat = static_cast<double>(step) / drum.stepsPerBeat;
      loop.MixWrapped(hit, SwungBeat(beat, piece.swing) * secondsPerBeat,
                      drum.gain * (c == 'x' ? 1.0f : 0.5f));
    }
  }
  // Added before levelling, so the extra sound counts towards the final volume.
  if (piece.extra) piece.extra(loop);
  // Removing the offset shifts the samples, so it has to come before the level is set.
  loop.RemoveDc(/*looped=*/true);
  loop.Normalize(0.55f);  // under the voices, for hours
  return loop;
}

// Surf: low-passed noise swelling about every ten seconds. The noise runs on past the
// loop's end and is cross-faded into its start, so the loop joins up without a click.
void Waves(Buffer& loop) {
  Noise noise(4242);
  Biquad lp = Biquad::LowPass(700.0, 0.6);
  Biquad lp2 = Biquad::LowPass(1400.0, 0.5);
  for (int i = 0; i < kRate; ++i) lp2.Run(lp.Run(noise.Next()));  // settle the filters
  const std::size_t fade = Buffer::Frames(0.25);
  // The extra quarter second is the noise that follows the loop's end, needed for the cross-fade.
  std::vector<float> surf(loop.Size() + fade);
  for (float& s : surf) s = lp2.Run(lp.Run(noise.Next()));
  // Stretches the swell so that a whole number fits: 61.7 s gives 6 swells of about 10.3 s, and
  // the surf is at its quietest where the loop joins. The lower bound of 1 avoids dividing by zero
  // on a very short loop.
  const double period = loop.Seconds() / std::max(1.0, std::round(loop.Seconds() / 10.0));
  for (std::size_t i = 0; i < loop.Size(); ++i) {
    float n = surf[i];
    if (i < fade) {
      const float w = static_cast<float>(i) / static_cast<float>(fade);
      // At i = 0 the weight is 0, so the first sample is the one that follows the loop's last in
      // the noise; over the fade the sound moves back to the start of the noise.
      n = n * w + surf[loop.Size() + i] * (1.0f - w);
    }
    const double t = static_cast<double>(i) / kRate;
    const double swell = 0.5 - 0.5 * std::cos(kTwoPi * t / period);
    // Squaring lengthens the quiet stretches: halfway up, the factor is about 0.36, not 0.58. The
    // 0.15 keeps some surf between waves.
    loop[i] += static_cast<float>(n * (0.15 + 0.85 * swell * swell) * 2.2);
  }
}

// Builds the whole list anew on each call, in the order MusicIds reports. When editing a theme,
// keep tune and chords equally long and in whole bars, and the piece at a minute or more, or
// Render stops the program.
std::vector<Piece> Pieces() {
  std::vector<Piece> pieces;
  using I = Instrument;

  // The book's menu: a music box in C, unhurried; the second theme turns to F and A minor.
  {
    Piece p;
    p.id = "SoundBgmMainMenu";
    p.bpm = 92;
    p.a = {
        "E5:0.5 G5:0.5 C6:1 B5:0.5 G5:0.5 A5:1 F5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5:0.5 G4:1 "
        "E5:0.5 G5:0.5 C6:1 D6:0.5 C6:0.5 A5:1 G5:1.5 E5:0.5 D5:2 "
        "F5:0.5 A5:0.5 C6:1 B5:0.5 A5:0.5 G5:1 E5:0.5 G5:0.5 C6:1 A5:2 "
        "F5:1 E5:0.5 F5:0.5 D5:1 B4:1 C5:2 D5:1 G4:1",
        "C:4 F:2 G:2 Am:4 G:4 F:4 C:2 Am:2 Dm:2 G:2 C:2 G:2"};
    p.b = {
        "A5:1 G5:0.5 F5:0.5 E5:1 F5:1 G5:1.5 A5:0.5 G5:2 A5:1 G5:0.5 F5:0.5 E5:1 D5:1 E5:3 R:1 "
        "F5:0.5 G5:0.5 A5:1 C6:1 A5:1 G5:0.5 A5:0.5 G5:1 E5:1 C5:1 D5:1 E5:0.5 F5:0.5 E5:1 D5:1 "
        "D5:2 G4:2",
        "F:4 C:4 Dm:4 Am:4 F:4 C:4 G:4 G7:4"};
    // Both themes last 32 beats, so the three turns make 96, about 62.6 s at 92 bpm.
    p.form = {{'A', I::MusicBox, 1.0f}, {'B', I::Bell, 0.7f}, {'A', I::MusicBox, 1.0f}};
    p.accompaniment = {{Style::Arpeggio, I::Pluck, 0.22f, -1}, {Style::Held, I::Pad, 0.14f}};
    p.bassGain = 0.45f;
    // Soft hits on the off-beats, leaving the beats themselves to the bass and tune.
    p.drums = {{[] { return Shaker(11); }, ".o.o.o.o", 2, 0.18f}};
    pieces.push_back(p);
  }

  // Mountains, first: an alpine waltz on a squeeze box, oom-pah-pah; then a turn to B flat.
  {
    Piece p;
    p.id = "SoundBgmMountain01";
    p.bpm = 140;
    // Bars of three make the Waltz style fall on beats two and three, and each theme must last a
    // multiple of three beats.
    p.beatsPerBar = 3;
    p.legato = 0.85;
    p.a = {
        "C5:1 A4:1 C5:1 F5:2 E5:0.5 D5:0.5 C5:1 Bb4:1 G4:1 E4:1 G4:1 C5:1 "
        "Bb4:1 G4:1 Bb4:1 E5:2 D5:0.5 C5:0.5 A4:1 F4:1 A4:1 C5:3 "
        "C5:1 A4:1 C5:1 F5:2 G5:0.5 A5:0.5 G5:1 F5:1 D5:1 D5:3 "
        "C5:1 F5:1 A5:1 G5:2 F5:0.5 E5:0.5 F5:1 C5:1 A4:1 F4:2 C5:1",
        "F:3 F:3 C7:3 C7:3 C7:3 C7:3 F:3 F:3 F:3 F:3 Bb:3 Bb:3 F:3 C7:3 F:3 F:3"};
    p.b = {
        "D5:1 F5:1 D5:1 Bb4:2 C5:1 D5:1 C5:1 Bb4:1 A4:3 G4:1 Bb4:1 D5:1 G5:2 F5:1 "
        "E5:1 D5:1 E5:1 C5:3 D5:1 F5:1 D5:1 Bb5:2 A5:1 A5:1 G5:1 F5:1 D5:3 "
        "G5:1 F5:1 E5:1 F5:1 G5:1 A5:1 G5:1.5 F5:0.5 E5:1 F5:2 R:1",
        "Bb:3 Bb:3 F:3 F:3 Gm:3 Gm:3 C7:3 C7:3 Bb:3 Bb:3 F:3 Dm:3 C7:3 F:3 C7:3 F:3"};
    p.form = {{'A', I::Reed, 0.8f}, {'B', I::Flute, 0.5f}, {'A', I::Reed, 0.8f}};
    p.accompaniment = {{Style::Waltz, I::Pluck, 0.22f}};
    p.bassGain = 0.6f;
    pieces.push_back(p);
  }

  // Mountains, second: a brisk flute march with the chug of the wheels; the second theme
  // climbs in C.
  {
    Piece p;
    p.id = "SoundBgmMountain02";
    p.bpm = 126;
    p.legato = 0.85;
    p.a = {
        "G5:0.5 G5:0.5 A5:0.5 B5:0.5 D6:1 B5:1 C6:0.5 B5:0.5 A5:0.5 G5:0.5 A5:2 "
        "B5:0.5 A5:0.5 G5:0.5 F#5:0.5 G5:1 D5:1 E5:0.5 F#5:0.5 G5:0.5 A5:0.5 B5:2 "
        "G5:0.5 G5:0.5 A5:0.5 B5:0.5 D6:1 B5:1 C6:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 C6:1 "
        "B5:0.5 A5:0.5 G5:0.5 A5:0.5 B5:1 A5:1 G5:2 D5:2",
        "G:4 C:2 D:2 G:4 Em:2 D:2 G:4 C:4 G:2 D:2 G:2 D:2"};
    p.b = {
        "E6:1 D6:0.5 C6:0.5 B5:1 C6:1 D6:1.5 B5:0.5 G5:2 C6:1 B5:0.5 A5:0.5 G5:1 A5:1 B5:3 R:1 "
        "E6:1 D6:0.5 C6:0.5 B5:1 C6:1 D6:1 B5:1 G5:1 B5:1 "
        "A5:0.5 B5:0.5 C6:0.5 B5:0.5 A5:1 F#5:1 A5:2 D5:2",
        "C:4 G:4 Am:2 D:2 G:4 C:4 G:4 D:4 D7:4"};
    // The first theme comes twice because of the tempo: three turns of 32 beats would last about
    // 46 s at 126 bpm, while four last about 61 s.
    p.form = {{'A', I::Flute, 0.85f},
              {'A', I::Flute, 0.85f},
              {'B', I::Flute, 0.8f},
              {'A', I::Flute, 0.85f}};
    p.accompaniment = {{Style::Offbeat, I::Pluck, 0.16f}};
    p.bassGain = 0.55f;
    // Block and shaker interlock, one on the beats and the other between them, and the kick marks
    // beats one and three.
    p.drums = {{[] { return WoodBlock(1150.0); }, "x.o.x.o.", 2, 0.25f},
               {[] { return Shaker(21); }, ".x.x.x.x", 2, 0.25f},
               {[] { return Kick(); }, "x...x...", 2, 0.35f}};
    pieces.push_back(p);
  }

  // Mountains, third: a slow flute over a rippling harp in D; the second theme in B minor.
  {
    Piece p;
    p.id = "SoundBgmMountain03";
    p.bpm = 92;
    p.legato = 0.95;
    p.a = {
        "F#5:1.5 E5:0.5 D5:1 A4:1 B4:1 D5:1 E5:1.5 C#5:0.5 D5:2 F#5:1 A5:1 G5:1.5 F#5:0.5 E5:2 "
        "F#5:1.5 E5:0.5 D5:1 A4:1 B4:1 D5:1 G5:1.5 F#5:0.5 E5:1 D5:1 C#5:1 E5:1 D5:3 A4:1",
        "D:4 G:2 A:2 D:4 G:2 A:2 D:4 G:4 A:4 D:4"};
    p.b = {
        "B4:1 D5:1 F#5:2 E5:1 D5:1 C#5:2 D5:1 E5:1 F#5:1.5 G5:0.5 A5:3 R:1 "
        "B5:1.5 A5:0.5 F#5:1 D5:1 E5:1.5 F#5:0.5 D5:1 B4:1 C#5:1 D5:1 E5:2 E5:2 A4:2",
        "Bm:4 A:4 G:4 D:4 G:4 Bm:4 A:4 A:4"};
    p.form = {{'A', I::Flute, 0.8f}, {'B', I::Flute, 0.75f}, {'A', I::Flute, 0.8f}};
    // Lowering the harp an octave keeps it beneath the flute's tune.
    p.accompaniment = {{Style::Arpeggio, I::Pluck, 0.3f, -1}};
    p.bassGain = 0.45f;
    pieces.push_back(p);
  }

  // Forest, first: marimbas in A, a woodpecker knocking; the second theme in D.
  {
    Piece p;
    p.id = "SoundBgmForest01";
    p.bpm = 94;
    p.a = {
        "A5:0.5 C#6:0.5 E6:0.5 C#6:0.5 B5:0.5 A5:0.5 F#5:1 E5:0.5 F#5:0.5 A5:0.5 B5:0.5 C#6:1 B5:1 "
        "A5:0.5 C#6:0.5 E6:0.5 C#6:0.5 B5:0.5 A5:0.5 F#5:1 E5:0.5 F#5:0.5 A5:0.5 F#5:0.5 E5:2 "
        "D6:0.5 C#6:0.5 B5:0.5 A5:0.5 B5:1 F#5:1 E5:0.5 A5:0.5 C#6:0.5 A5:0.5 E6:2 "
        "D6:0.5 C#6:0.5 B5:0.5 A5:0.5 G#5:1 B5:1 A5:2 E5:2",
        "A:4 D:2 E:2 A:2 F#m:2 D:2 E:2 D:2 Bm:2 A:4 E:4 A:2 E:2"};
    p.b = {
        "F#5:1 A5:1 D6:1.5 C#6:0.5 B5:1 A5:1 F#5:2 E5:1 G#5:1 B5:1.5 A5:0.5 C#6:3 R:1 "
        "F#5:1 A5:1 D6:1.5 E6:0.5 C#6:1 B5:1 A5:1 F#5:1 "
        "B5:0.5 A5:0.5 G#5:0.5 F#5:0.5 E5:1 G#5:1 B5:2 E5:2",
        "D:4 Bm:4 E:4 A:4 D:4 F#m:4 E:4 E:4"};
    p.form = {{'A', I::Marimba, 1.0f}, {'B', I::Marimba, 0.9f}, {'A', I::Marimba, 1.0f}};
    p.accompaniment = {{Style::Arpeggio, I::Marimba, 0.4f, -1}};
    p.bassGain = 0.45f;
    // The knocks group the eight half-beats of a bar as 3+3+2, so some of them fall between beats.
    p.drums = {{[] { return WoodBlock(820.0); }, "x..x..x.x..x..x.", 2, 0.22f}};
    pieces.push_back(p);
  }

  // Forest, second: swung pizzicato and a glockenspiel in E flat; the second theme in A flat.
  {
    Piece p;
    p.id = "SoundBgmForest02";
    p.bpm = 94;
    // At 94 bpm this delays off-beat eighths by about 0.077 s.
    p.swing = 0.12;
    p.a = {
        "G5:1 Bb5:0.5 G5:0.5 Eb5:1 F5:1 G5:0.5 F5:0.5 Eb5:0.5 D5:0.5 Eb5:1 Bb4:1 "
        "C5:1 Eb5:0.5 C5:0.5 Ab4:1 Bb4:1 C5:0.5 D5:0.5 Eb5:0.5 F5:0.5 G5:2 "
        "G5:1 Bb5:0.5 G5:0.5 Eb5:1 F5:1 Ab5:0.5 G5:0.5 F5:0.5 Eb5:0.5 F5:1 C5:1 "
        "D5:0.5 Eb5:0.5 F5:0.5 G5:0.5 F5:1 D5:1 Eb5:2 Bb4:2",
        "Eb:4 Bb:2 Eb:2 Ab:4 Bb:2 Eb:2 Eb:4 Ab:2 Fm:2 Bb:4 Eb:2 Bb:2"};
    p.b = {
        "C6:1 Bb5:0.5 Ab5:0.5 G5:1 Ab5:1 Bb5:1.5 G5:0.5 Eb5:2 C6:1 Bb5:0.5 Ab5:0.5 G5:1 F5:1 "
        "G5:3 R:1 Ab5:0.5 G5:0.5 F5:0.5 Eb5:0.5 F5:1 Ab5:1 G5:0.5 F5:0.5 Eb5:0.5 D5:0.5 Eb5:1 G5:1 "
        "F5:1 Eb5:0.5 D5:0.5 C5:1 D5:1 Bb4:2 F5:1 D5:1",
        "Ab:4 Eb:4 Cm:2 Fm:2 Bb:4 Fm:4 Cm:4 Ab:2 Bb:2 Bb:4"};
    p.form = {{'A', I::Bell, 0.75f}, {'B', I::MusicBox, 0.8f}, {'A', I::Bell, 0.75f}};
    p.accompaniment = {{Style::Arpeggio, I::Pluck, 0.3f, -1}};
    p.bassGain = 0.5f;
    // These hits fall on whole beats, so the swing does not move them.
    p.drums = {{[] { return Shaker(31); }, "x.o.x.o.", 2, 0.15f}};
    pieces.push_back(p);
  }

  // The sea: a harp rocking in 3/4 over the surf in B flat; the second theme in G minor.
  {
    Piece p;
    p.id = "SoundBgmSea";
    // The 72 beats of the form last about 61.7 s; above 72 bpm the piece would be under a minute.
    p.bpm = 70;
    p.beatsPerBar = 3;
    p.legato = 0.95;
    p.a = {
        "D5:2 F5:1 Eb5:1.5 D5:0.5 C5:1 D5:2 Bb4:1 C5:3 "
        "D5:2 F5:1 G5:1.5 F5:0.5 Eb5:1 D5:1 C5:1 A4:1 Bb4:3",
        "Bb:3 Eb:3 Bb:3 F:3 Bb:3 Eb:3 F:3 Bb:3"};
    p.b = {"G5:2 F5:1 D5:3 Eb5:2 D5:1 C5:3 Bb5:2 A5:1 G5:1.5 F5:0.5 D5:1 Eb5:1 D5:1 C5:1 C5:2 F4:1",
           "Gm:3 Gm:3 Eb:3 F:3 Gm:3 Eb:3 F:3 F:3"};
    p.form = {{'A', I::Flute, 0.55f}, {'B', I::Flute, 0.5f}, {'A', I::Flute, 0.55f}};
    p.accompaniment = {{Style::Arpeggio, I::Pluck, 0.45f, -1}};
    p.bassGain = 0.4f;
    // Runs once over the finished notes and adds to them, so the harp and flute remain beneath the
    // surf.
    p.extra = Waves;
    pieces.push_back(p);
  }

  // Night: a lullaby on a quiet music box in A flat, stars twinkling; the second theme in
  // D flat.
  {
    Piece p;
    p.id = "SoundBgmNight";
    p.bpm = 70;
    p.beatsPerBar = 3;
    // Notes here carry a third field, between 0.7 and 0.8, which the other tunes leave out.
    p.a = {
        "Eb5:1:0.8 C5:1:0.7 Ab4:1:0.7 Bb4:1.5:0.8 C5:0.5:0.7 Eb5:1:0.75 F5:1:0.8 Eb5:1:0.7 "
        "C5:1:0.7 Bb4:3:0.75 Eb5:1:0.8 C5:1:0.7 Ab4:1:0.7 Bb4:1.5:0.8 C5:0.5:0.7 Db5:1:0.75 "
        "C5:1:0.75 Bb4:1:0.7 G4:1:0.7 Ab4:3:0.75",
        "Ab:3 Db:1.5 Eb:1.5 Fm:3 Eb:3 Ab:3 Db:3 Eb:3 Ab:3"};
    p.b = {
        "F5:1.5:0.8 Eb5:0.5:0.7 Db5:1:0.7 C5:1.5:0.75 Bb4:0.5:0.7 Ab4:1:0.7 Bb4:1:0.7 C5:1:0.7 "
        "Db5:1:0.75 Eb5:3:0.8 F5:1.5:0.8 Eb5:0.5:0.7 Db5:1:0.7 C5:1:0.75 Ab4:1:0.7 F4:1:0.7 "
        "G4:1:0.7 Ab4:1:0.7 Bb4:1:0.75 Eb5:3:0.75",
        "Db:3 Ab:3 Bbm:3 Eb:3 Db:3 Fm:3 Eb:3 Eb:3"};
    p.form = {{'A', I::MusicBox, 0.9f}, {'B', I::MusicBox, 0.85f}, {'A', I::MusicBox, 0.9f}};
    p.accompaniment = {{Style::Held, I::Pad, 0.2f}};
    p.bassGain = 0.35f;
    // Twelve steps at two per beat span two bars of three, so the triangle sounds once every six
    // beats, half a beat into the first bar.
    p.drums = {{[] { return Triangle(); }, ".x..........", 2, 0.1f}};
    pieces.push_back(p);
  }

  return pieces;
}
}  // namespace

std::vector<std::string> MusicIds() {
  std::vector<std::string> ids;
  for (const Piece& piece : Pieces()) ids.push_back(piece.id);
  return ids;
}

Buffer MakeMusic(const std::string& id) {
  for (const Piece& piece : Pieces()) {
    // The result is returned by value, so it does not depend on the temporary list being searched.
    if (piece.id == id) return Render(piece);
  }
  // An unknown id stops the program, so callers get no empty buffer to check for.
  std::fprintf(stderr, "sfx: no music '%s'\n", id.c_str());
  std::exit(2);
}

}  // namespace sfx
