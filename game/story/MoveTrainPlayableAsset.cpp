/*
 * Registers the train clip's fields and copies their values into a new behaviour for each
 * playable.
 */
#include "game/story/MoveTrainPlayableAsset.h"

#include "game/story/MoveTrainPlayableBehaviour.h"

namespace game {

void MoveTrainPlayableAsset::Describe(engine::ClipType<MoveTrainPlayableAsset>& type) {
  engine::EnumNames<engine::Ease> eases;
  // Names the easings by walking the enum from 0 up to and including InOutBack. This relies on
  // consecutive values: an easing added after InOutBack would get no name here.
  for (int e = 0; e <= static_cast<int>(engine::Ease::InOutBack); ++e) {
    const auto ease = static_cast<engine::Ease>(e);
    eases.emplace_back(std::string(engine::EaseName(ease)), ease);
  }
  type.Field("train", &MoveTrainPlayableAsset::train)
      .Field("targetPosition", &MoveTrainPlayableAsset::targetPosition)
      .Field("easeType", &MoveTrainPlayableAsset::easeType, std::move(eases));
}

std::unique_ptr<engine::PlayableBehaviour> MoveTrainPlayableAsset::CreatePlayable(
    engine::TimelinePlayer&) const {
  auto behaviour = std::make_unique<MoveTrainPlayableBehaviour>();
  behaviour->Train = train;
  behaviour->TargetPosition = targetPosition;
  behaviour->EaseType = easeType;
  return behaviour;
}

}  // namespace game
