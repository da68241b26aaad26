#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/timeline/ClipType.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/tween/Ease.h"
#include "game/trains/Train.h"

namespace game {

// A timeline clip that drives a car along the rails to `targetPosition` over the clip's
// length, eased by `easeType`.
class MoveTrainPlayableAsset : public engine::PlayableAsset {
 public:
  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
      engine::TimelinePlayer& player) const override;
  static void Describe(engine::ClipType<MoveTrainPlayableAsset>& type);

  engine::Ref<Train> train;
  engine::Vector3 targetPosition;
  engine::Ease easeType = engine::Ease::InOutBack;
};

}  // namespace game
