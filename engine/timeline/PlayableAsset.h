#pragma once

#include <memory>

namespace engine {

class TimelinePlayer;

// What a clip learns when its time comes: the frame's time step (0 when the player is
// evaluated without time passing) and the clip's own length in seconds.
struct ClipFrame {
  float deltaTime = 0.0f;
  float duration = 0.0f;
};

// The part of a clip that runs: one per clip, made when the player builds its graph.
// The player is handed in at each notification; a behaviour that keeps it keeps a Ref.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  // The graph starts playing (Play from the stopped state).
  virtual void OnGraphStart(TimelinePlayer& player) { (void)player; }
  // The player's time reached the clip's start.
  virtual void OnClipStart(TimelinePlayer& player, const ClipFrame& frame) {
    (void)player;
    (void)frame;
  }
  // The player's time passed the clip's end, or the graph stopped while it played.
  virtual void OnClipEnd(TimelinePlayer& player) { (void)player; }
};

// A clip's data as the timeline file and the scene give it; makes the clip's behaviour.
// Clip types are registered like components (ComponentRegistry::RegisterClip) and read
// their fields the same way.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(TimelinePlayer& player) const = 0;
};

}  // namespace engine
