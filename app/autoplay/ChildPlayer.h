#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/FingerGesture.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"

namespace engine {
class Selectable;
}

namespace game {
class GameModeMainMenu;
class GameModePrologue;
class GameModeStory;
}  // namespace game

namespace app {

// A child playing the game through the screen, one frame at a time, everywhere but in
// the puzzles (PuzzleSolver plays those): it lets the splash end, accepts the terms,
// taps the title, does what the prologue asks of it with the main character, taps each
// story line on once it is typed out, closes the book's replay offer, hands the hearts
// of the story just finished over in the heart window, turns the book to the pulsing
// next stage and taps it, and taps through the endings. It only looks at what shows on
// the screen and at the progress the book shows; it only ever touches with finger 0.
class ChildPlayer {
 public:
  // Frames between the end of one gesture and the next look at the screen.
  static constexpr int kPauseFrames = 6;
  // Frames a story line stays fully shown before the child taps it on.
  static constexpr int kReadFrames = 8;
  // Frames the book stays open to touches before the child trusts no window is coming.
  static constexpr int kSettleFrames = 10;
  // Frames a window the child asked for may take to come.
  static constexpr int kWindowWaitFrames = 60;
  // Frames between taps where any tap goes on (the endings).
  static constexpr int kTapPeriod = 30;

  explicit ChildPlayer(engine::World& world) : world_(world) {}

  // The touches of the next frame, from the world as it stands now.
  std::vector<engine::Touch> NextTouches();
  // A new main scene is up: what was done in the last one is forgotten.
  void SceneChanged();

  // What the child is doing or waiting for, to say where a run stopped moving.
  const std::string& Doing() const { return doing_; }
  // Why the child cannot go on, once it cannot (the book's next stage is not built).
  const std::optional<std::string>& Blocked() const { return blocked_; }

 private:
  void Decide();
  void InBoot();
  void InTitle();
  void InPrologue(game::GameModePrologue& mode);
  void InStory(game::GameModeStory& mode);
  void InMenu(game::GameModeMainMenu& menu);
  void TapOn();
  // Starts a tap on the selectable when it can be tapped; false when it cannot now.
  bool Tap(const engine::Selectable& target);
  void TapFree();
  bool CloseWindow(const std::string& scene);
  bool IsLoaded(const std::string& scene) const;
  bool ScreenUncovered() const;
  void Wait(std::string what) { doing_ = std::move(what); }

  engine::World& world_;
  std::optional<FingerGesture> gesture_;
  int pause_ = 0;
  int framesInScene_ = 0;
  // Said once per scene: what the child has done there already.
  std::set<std::string> done_;
  int line_ = -1;
  int lineShown_ = 0;
  int sinceTap_ = 0;
  int windowFrames_ = 0;
  int heartWindowAsked_ = 0;  // frames left for the heart window to come
  int bookSettled_ = 0;       // frames the book has been open to touches
  std::string doing_ = "starting";
  std::optional<std::string> blocked_;
};

}  // namespace app
