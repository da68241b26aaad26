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
  // Three black cars on a track of their own: two stand coupled and may move together,
  // the third waits alone, for a black car moves only coupled to another.
  bool blackCars = false;
  // The main character on a track of its own with one colour that has no engine: only
  // the main character can bring those cars together.
  bool mainCharacter = false;
  // 0 to 2 road cars, each standing on a level crossing of a track, which the child
  // drives off the rails along its road before a train can pass.
  int roadCars = 0;
  // The bottom three tracks joined into one loop (no junctions then): two colours stand on
  // it, and an engine may go round either way.
  bool loop = false;
  // Two colours' cars coupled on a track of their own, pinned and not coupling (under a
  // lock), between those colours' engines: the child pulls them apart with two fingers.
  bool lockedChain = false;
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
