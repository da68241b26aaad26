#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

// What `railbook autoplay` plays (docs/simulate.md, "railbook autoplay").
struct AutoplayOptions {
  // A scene does not count as playing when nothing happens in it (no scene loads or
  // goes) for this many frames: three minutes at 30 frames a second.
  static constexpr int kStuckFrames = 30 * 180;
  // The whole run ends there whatever happens: about nine hours of play.
  static constexpr int kMaxFrames = 1'000'000;
  // Frames the solver has for one puzzle, from its loading to its clear.
  static constexpr int kPuzzleFrames = 30 * 240;

  // The scene to start at (build-list name or path); empty: the build list's first, boot.
  std::string from;
  // Preferences and recordings; empty: a scratch directory removed afterwards (a first
  // start every time).
  std::filesystem::path dataDir;
  std::filesystem::path contentRoot;  // empty: the program's content folder
  engine::Vector2Int size{1280, 720};
  int stuckFrames = kStuckFrames;
  // Test hook: the run ends as played through when this main scene comes.
  std::string until;
};

// One main scene as it was played.
struct AutoplayScene {
  std::string name;
  int frames = 0;
  double seconds = 0.0;              // play time at the scene's own frame rate
  std::vector<std::string> windows;  // window scenes opened over it, in order
  int drags = -1;                    // the solver's drags in a puzzle; -1 elsewhere
};

struct AutoplayReport {
  std::vector<AutoplayScene> scenes;
  int frames = 0;
  double seconds = 0.0;
};

// Plays the game headless from `options.from` with fixed frame times, the way a child
// plays it (ChildPlayer, and PuzzleSolver in the puzzles), until the title comes back
// after the epilogue and the progress holds no further stage to play. `onScene` hears of
// each scene once it is left, and of the last one. Fails with the scene, the frame and
// what was going on when the game stops moving, the child cannot go on, the solver
// cannot clear a puzzle, or the game logs an error.
engine::Result<AutoplayReport> RunAutoplay(
    const AutoplayOptions& options, const std::function<void(const AutoplayScene&)>& onScene = {});

// "000001_Puzzle     412 frames   13.7 s   2 drags   (StageUI, StageUI_Start, ...)".
std::string FormatAutoplayScene(const AutoplayScene& scene);

}  // namespace app
