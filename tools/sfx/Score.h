#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Tunes written as text: space-separated notes "pitch:beats[:velocity]", where pitch is
// a note name with octave ("C5", "F#4", "Bb3"), a chord joined by '+' ("C4+E4+G4") or
// "R" for a rest. Each note starts where the one before ended.
namespace sfx {

struct ScoreNote {
  double beat = 0.0;    // start
  double length = 0.0;  // beats
  double midi = 0.0;
  float velocity = 1.0f;
};

// A note name's letter and sharps or flats ("F#", "Bb"): semitones above C (may fall
// below 0 or reach 12) and the characters they took; length 0 when it starts with no A-G.
struct NoteLetter {
  int semitone = 0;
  std::size_t length = 0;
};
NoteLetter ReadNoteLetter(std::string_view name);

std::vector<ScoreNote> ParseScore(const std::string& score, double startBeat = 0.0);
// Beats the score lasts.
double ScoreBeats(const std::string& score);

}  // namespace sfx
