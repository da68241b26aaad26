/*
 * Starts one tween per clip start, which hands eased points to the train's AIMoveTo.
 */
#include "game/story/MoveTrainPlayableBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

void MoveTrainPlayableBehaviour::OnClipStart(engine::TimelinePlayer&,
                                             const engine::ClipFrame& frame) {
  game::Train* car = Train.Get();
  if (!car) return;
  // The setter outlives this call, so it holds its own reference and skips the update when the
  // train is gone.
  engine::Ref<game::Train> driven = Train;
  const engine::Vector3 from = car->GetTransform().Position();
  engine::tweens::To([from] { return from; },
                     [driven](engine::Vector3 eased) {
                       if (game::Train* live = driven.Get()) live->AIMoveTo(eased, kMaxStep);
                     },
                     TargetPosition, frame.duration)
      ->SetEase(EaseType, kOvershoot)
      .SetLink(car->GetGameObject());
}

}  // namespace game
