#pragma once

#include "engine/animation/AnimationEventData.h"

namespace engine {

// Implemented by components that take animation events: every component on the
// animator's object that implements it receives each event the animation crosses.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEventData& event) = 0;

 protected:
  AnimationEventReceiver() = default;
  AnimationEventReceiver(const AnimationEventReceiver&) = default;
  AnimationEventReceiver& operator=(const AnimationEventReceiver&) = default;
};

}  // namespace engine
