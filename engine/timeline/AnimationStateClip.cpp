/*
 * Turns a clip's start into a state change: CreatePlayable copies the animator reference and state
 * name into a behaviour, which acts when notified.
 */
#include "engine/timeline/AnimationStateClip.h"

namespace engine {
namespace {

class AnimationStateBehaviour : public PlayableBehaviour {
 public:
  AnimationStateBehaviour(Ref<Animator> animator, std::string state)
      : animator_(std::move(animator)), state_(std::move(state)) {}
  void OnClipStart(TimelinePlayer&, const ClipFrame&) override {
    // Does nothing when the reference yields no animator.
    if (Animator* animator = animator_.Get()) animator->Play(state_, -1, 0.0f);
  }

 private:
  Ref<Animator> animator_;
  std::string state_;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> AnimationStateClip::CreatePlayable(TimelinePlayer&) const {
  return std::make_unique<AnimationStateBehaviour>(animator_, state_);
}

}  // namespace engine
