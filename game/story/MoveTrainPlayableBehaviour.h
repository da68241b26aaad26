#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/tween/Ease.h"
#include "game/trains/Train.h"

namespace game {

// The running train clip: when it starts, a tween of a point from the car to
// `TargetPosition` over the clip's length (overshoot 1.3 for the easings that
// overshoot) drives the car toward the point at every update, at most a unit at a time.
// The tween runs on once started, whatever the timeline does.
class MoveTrainPlayableBehaviour : public engine::PlayableBehaviour {
 public:
  static constexpr float kOvershoot = 1.3f;
  static constexpr float kMaxStep = 1.0f;

  engine::Ref<::game::Train> Train;
  engine::Vector3 TargetPosition;
  engine::Ease EaseType = engine::Ease::InOutBack;

  void OnClipStart(engine::TimelinePlayer& player, const engine::ClipFrame& frame) override;
};

}  // namespace game
