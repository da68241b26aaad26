#pragma once

#include <memory>

#include "engine/scene/SceneCall.h"
#include "engine/timeline/PlayableAsset.h"

namespace engine {

// An event track's clip: calls its scene method when the player's time passes its
// start. An evaluation without time passing calls nothing.
class EventClip : public PlayableAsset {
 public:
  explicit EventClip(SceneCall call) : call_(std::move(call)) {}
  std::unique_ptr<PlayableBehaviour> CreatePlayable(TimelinePlayer& player) const override;

 private:
  SceneCall call_;
};

}  // namespace engine
