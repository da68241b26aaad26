/*
 * Turns tunes written as text into timed notes. ParseScore splits the text at white space, keeps a
 * running beat and has PitchOf turn each name into a MIDI number through ReadNoteLetter. A token
 * it rejects ends the process with exit code 2, while ReadNoteLetter reports a bad letter through
 * length 0.
 */
#include "Score.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sfx {
namespace {

[[noreturn]] void Bad(const std::string& token, const char* why) {
  std::fprintf(stderr, "sfx: bad note '%s': %s\n", token.c_str(), why);
  std::exit(2);
}

// Octaves start at C, and C4 is 60: 12 * (4 + 1) + 0. Bb3 gives 12 * 4 + 10 = 58.
double PitchOf(const std::string& name, const std::string& token) {
  if (name.empty() || name[0] < 'A' || name[0] > 'G') Bad(token, "pitch must start with A-G");
  const NoteLetter letter = ReadNoteLetter(name);
  if (letter.length >= name.size()) Bad(token, "missing octave");
  const int octave = std::atoi(name.c_str() + letter.length);
  return 12.0 * (octave + 1) + letter.semitone;
}

}  // namespace

NoteLetter ReadNoteLetter(std::string_view name) {
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  NoteLetter letter;
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return letter;
  letter.semitone = kSteps[name[0] - 'A'];
  letter.length = 1;
  // Signs add up and may leave the octave: "Cb" gives -1, so Cb4 is 59, the same as B3.
  while (letter.length < name.size() &&
         (name[letter.length] == '#' || name[letter.length] == 'b')) {
    letter.semitone += name[letter.length] == '#' ? 1 : -1;
    ++letter.length;
  }
  return letter;
}

std::vector<ScoreNote> ParseScore(const std::string& score, double startBeat) {
  std::vector<ScoreNote> notes;
  std::istringstream in(score);
  std::string token;
  double beat = startBeat;
  while (in >> token) {
    const std::size_t colon = token.find(':');
    if (colon == std::string::npos) Bad(token, "expected pitch:beats");
    const std::string pitches = token.substr(0, colon);
    std::string rest = token.substr(colon + 1);
    float velocity = 1.0f;
    if (const std::size_t second = rest.find(':'); second != std::string::npos) {
      velocity = std::strtof(rest.c_str() + second + 1, nullptr);
      rest = rest.substr(0, second);
    }
    const double length = std::strtod(rest.c_str(), nullptr);
    // Text that is no number reads as 0 and is caught here too.
    if (length <= 0.0) Bad(token, "length must be positive");
    if (pitches != "R") {
      std::size_t from = 0;
      // With <=, the empty name after a trailing '+', as in "C4+", still reaches PitchOf and is
      // rejected.
      while (from <= pitches.size()) {
        std::size_t plus = pitches.find('+', from);
        if (plus == std::string::npos) plus = pitches.size();
        notes.push_back(
            {beat, length, PitchOf(pitches.substr(from, plus - from), token), velocity});
        from = plus + 1;
      }
    }
    beat += length;
  }
  return notes;
}

double ScoreBeats(const std::string& score) {
  std::istringstream in(score);
  std::string token;
  double beats = 0.0;
  while (in >> token) {
    const std::size_t colon = token.find(':');
    // strtod stops at the second colon, so "C4:0.5:0.8" adds 0.5.
    if (colon != std::string::npos) beats += std::strtod(token.c_str() + colon + 1, nullptr);
  }
  return beats;
}

}  // namespace sfx
