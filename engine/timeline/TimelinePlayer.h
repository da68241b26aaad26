#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineBinding.h"

namespace engine {

// Plays a timeline asset on its object ("timeline": the asset's address, bound to the
// scene's objects when the file is read). Play builds the graph: one behaviour per clip,
// each told that the graph starts. While playing, the time advances by the frame's
// delta time in the Update step, and each clip whose start the time reaches is told so
// with the frame's time step; a clip whose end it passes is told it ended. Pause holds
// the time (clips are not told); Resume goes on from there. At the timeline's end the
// player stops. Evaluate tells the clips that have come due at the current time with a
// zero time step, without time passing.
class TimelinePlayer : public Component {
 public:
  enum class PlayState { Stopped, Playing, Paused };

  void Play();
  void Pause();
  void Resume();
  void Stop();
  void Evaluate();

  PlayState State() const { return state_; }
  bool IsPlaying() const { return state_ == PlayState::Playing; }
  // Seconds since the start of the timeline.
  float Time() const { return time_; }
  // Seconds: the asset's, or the end of the last clip for a timeline bound in code.
  float Duration() const { return duration_; }
  const TimelineAsset* Timeline() const { return timeline_.get(); }
  const std::vector<BoundTrack>& Tracks() const { return tracks_; }
  // Binds a timeline in code (tests, or a player made at run time; the asset may be
  // null); replaces any graph.
  void SetTimeline(std::shared_ptr<const TimelineAsset> timeline, std::vector<BoundTrack> tracks);

  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "TimelinePlayer"; }
  static void Describe(ComponentType<TimelinePlayer>& type);

 private:
  struct ClipRun {
    const BoundClip* clip = nullptr;
    std::shared_ptr<PlayableBehaviour> behaviour;
    bool started = false;
    bool ended = false;
  };

  void BuildGraph();
  void EvaluateAt(float deltaTime);
  void EndAll();
  void Notify(std::string_view event);

  std::shared_ptr<const TimelineAsset> timeline_;
  std::vector<BoundTrack> tracks_;
  float duration_ = 0.0f;
  bool playOnAwake = true;

  std::vector<ClipRun> runs_;
  std::uint64_t graph_ = 0;  // counts graphs built, so a callback that rebuilds is noticed
  PlayState state_ = PlayState::Stopped;
  float time_ = 0.0f;
};

}  // namespace engine
