#pragma once

#include <cstdint>
#include <string>

namespace stagegen {

// How hard a generated puzzle is.
struct Difficulty {
  int colours = 1;    // 1 to 7 colours, each with an engine and at least one car
  int cars = 2;       // all cars, engines included: 2 to 3 per colour
  int junctions = 0;  // 0 to 2 sidings, each reached through a junction
  int setPieces = 0;  // 0 to 6 trees, flowers and bushes to touch
};

// A puzzle stage written as a scene file on the shared stage base (the prefab
// "PuzzleStageBase"): rails in up to four rows, each colour's cars on one track (or its
// engine before a junction and its cars on the siding behind it), set pieces in the rows
// between. Cars are placed on cells; every car stands apart from the others and in view.
// The same seed and difficulty always give the same text.
struct GeneratedStage {
  std::string text;   // the scene file; empty when `error` is set
  std::string error;  // why the difficulty cannot be made
};

GeneratedStage Generate(std::uint64_t seed, const Difficulty& difficulty);

}  // namespace stagegen
