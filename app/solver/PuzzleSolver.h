#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

namespace game {
class Car;
class Train;
}  // namespace game

namespace app {

// Plays a puzzle stage to its clear the way a child would, through the touch device the
// game reads: it closes the start window with a tap, drives every road car that stands on
// the rails off along its road, pulls every locked chain apart with two fingers (one
// holds a car, the other drags its neighbour away), then again and again drags an engine (or, in
// easy mode, any car) along the rails into the nearest car of its colour that it can reach without
// running through another car, until every colour is one train. Cars that have nothing
// to move them (no engine of their own, as the cars the main character helps) are first
// fetched by the nearest train that can move. Each drag is planned on the stage as it
// stands when the last one has settled.
class PuzzleSolver {
 public:
  struct Report {
    int drags = 0;
    int frames = 0;
    // One line per drag: "TrainRed_1 -> TrainRed_2 over 8 cells".
    std::vector<std::string> plan;
    int roadDrags = 0;
    int splits = 0;
  };

  explicit PuzzleSolver(engine::World& world) : world_(world) {}

  // Steps the world (booted at a puzzle stage) until the stage is clear; fails with what
  // went wrong: the stage never got ready, no drag joins two cars of a colour, or a drag
  // did not couple the cars it aimed at, or `frameLimit` frames were not enough.
  engine::Result<Report> Solve(int frameLimit = 30 * 120);

 private:
  struct Drag {
    engine::Ref<game::Train> touched;
    engine::Ref<game::Train> target;
    // Ground points the finger goes through, from the touched car on.
    std::vector<engine::Vector3> path;
    std::string line;
  };

  bool ReadyToPlay() const;
  bool Step();
  bool Touch(engine::TouchPhase phase, engine::Vector2 screen);
  engine::Vector2 ScreenOf(engine::Vector3 ground) const;
  engine::Vector2 FreeScreenPoint() const;
  // Any colour's cars into each other; with `fetch`, a train that can move into a car of a
  // colour whose cars cannot.
  bool PlanDrag(Drag& drag, bool fetch) const;
  bool ClearRoad(game::Car& car, std::string& error);
  // Fingers 0 and 1 together for one frame.
  bool TouchTwo(engine::TouchPhase phase0, engine::Vector2 screen0, engine::TouchPhase phase1,
                engine::Vector2 screen1);
  // Holds `end` (an end of a locked chain) and drags its neighbour away until they part.
  bool Split(game::Train& end, std::string& error);
  bool Play(const Drag& drag);
  bool Settle();
  bool IsClear() const;

  engine::World& world_;
  int frames_ = 0;
  int frameLimit_ = 0;
};

}  // namespace app
