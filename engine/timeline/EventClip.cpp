/*
 * Fires a scene call at a clip's start; each behaviour holds its own copy of the call.
 */
#include "engine/timeline/EventClip.h"

namespace engine {
namespace {

class EventBehaviour : public PlayableBehaviour {
 public:
  explicit EventBehaviour(const SceneCall& call) : call_(call) {}
  void OnClipStart(TimelinePlayer&, const ClipFrame& frame) override {
    // A step of 0.02 invokes; a step of 0 does not.
    if (frame.deltaTime > 0.0f) call_.Invoke();
  }

 private:
  SceneCall call_;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> EventClip::CreatePlayable(TimelinePlayer&) const {
  return std::make_unique<EventBehaviour>(call_);
}

}  // namespace engine
