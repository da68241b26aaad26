#pragma once

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/timeline/PlayableAsset.h"

namespace engine {

// An animation track's clip: switches the track's animator to the clip's state, from
// the state's start, when the clip starts.
class AnimationStateClip : public PlayableAsset {
 public:
  AnimationStateClip(Ref<Animator> animator, std::string state)
      : animator_(std::move(animator)), state_(std::move(state)) {}
  std::unique_ptr<PlayableBehaviour> CreatePlayable(TimelinePlayer& player) const override;

 private:
  Ref<Animator> animator_;
  std::string state_;
};

}  // namespace engine
