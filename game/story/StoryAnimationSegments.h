#pragma once

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A story picture played in 2-second pieces: the animator state runs to the next mark and
// holds still there (the animator is disabled) until the next piece is released, one piece
// per narrated line.
//
//   segments.Start(animator, sceneName);   // then wait one frame
//   segments.Hold(mode);                   // from now on it stops at 2, 4, 6 ... s
//   segments.PlayNext();                   // the next piece, from exactly the mark
class StoryAnimationSegments {
 public:
  static constexpr float kSegmentSeconds = 2.0f;

  // Starts the state from its beginning.
  void Start(engine::Animator& animator, std::string stateName);
  // Reads the state's length (the frame after Start, when the state reports) and, every
  // frame of `owner` from the next on, disables the animator once the next frame would
  // carry it past the next mark.
  void Hold(engine::Component& owner);
  // Enables the animator and plays the state from the mark it held at; the mark after
  // that is the next stop.
  void PlayNext();

  const std::string& AnimationName() const { return run_->animationName; }
  float AnimationLength() const { return run_->animationLength; }
  // Seconds into the animation at which it stops next.
  float NextTime() const { return run_->nextTime; }

 private:
  // Shared with the per-frame check, which may outlive a moved-from owner of this.
  struct Run {
    engine::Ref<engine::Animator> animator;
    std::string animationName;
    float animationLength = 0.0f;
    float nextTime = kSegmentSeconds;
  };
  static void Check(Run& run, float lastFrameSeconds);

  std::shared_ptr<Run> run_ = std::make_shared<Run>();
};

}  // namespace game
