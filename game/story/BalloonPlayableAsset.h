#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/timeline/ClipType.h"
#include "engine/timeline/PlayableAsset.h"

namespace game {

// A timeline clip that stops the timeline for a spoken line: it shows `balloon` at
// `position` with `text` typed in while `voice` plays, and lets the timeline go on when
// the child taps after the voice has ended.
class BalloonPlayableAsset : public engine::PlayableAsset {
 public:
  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
      engine::TimelinePlayer& player) const override;
  static void Describe(engine::ClipType<BalloonPlayableAsset>& type);

  engine::Ref<engine::GameObject> balloon;
  std::string text;
  engine::Vector2 position;
  std::shared_ptr<const engine::AudioClip> voice;
};

}  // namespace game
