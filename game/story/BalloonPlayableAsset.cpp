/*
 * Registers the clip's scene fields and builds the behaviour that runs the clip from them. Each
 * call hands out a new behaviour with its own copies of the fields, which leaves the asset
 * unchanged.
 */
#include "game/story/BalloonPlayableAsset.h"

#include "engine/audio/AudioClipField.h"
#include "game/story/BalloonPlayableBehaviour.h"

namespace game {

void BalloonPlayableAsset::Describe(engine::ClipType<BalloonPlayableAsset>& type) {
  type.Field("balloon", &BalloonPlayableAsset::balloon)
      .Field("text", &BalloonPlayableAsset::text)
      .Field("position", &BalloonPlayableAsset::position)
      .Field("voice", &BalloonPlayableAsset::voice);
}

std::unique_ptr<engine::PlayableBehaviour> BalloonPlayableAsset::CreatePlayable(
    engine::TimelinePlayer& player) const {
  auto behaviour = std::make_unique<BalloonPlayableBehaviour>();
  // Kept for later: the behaviour resumes this player when it closes the balloon.
  behaviour->Director = engine::Ref<engine::TimelinePlayer>(player);
  behaviour->Balloon = balloon;
  behaviour->Text = text;
  behaviour->Position = position;
  behaviour->Voice = voice;
  return behaviour;
}

}  // namespace game
