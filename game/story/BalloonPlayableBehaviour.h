#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/rx/Subscription.h"
#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace game {

// The running balloon clip. At the graph's start the balloon hides. When the clip
// starts it takes its text and position and hides its arrow (child 1); when time
// passes it also pauses the timeline, takes the touches, shows the balloon, plays the
// voice and types the text over a blank of the same layout. The first tap completes
// the typing; once typed, a tap after the voice has ended (the arrow shows then)
// hides the balloon, gives the touches back and resumes the timeline.
class BalloonPlayableBehaviour : public engine::PlayableBehaviour {
 public:
  engine::Ref<engine::TimelinePlayer> Director;
  engine::Ref<engine::GameObject> Balloon;
  std::string Text;
  engine::Vector2 Position;
  std::shared_ptr<const engine::AudioClip> Voice;

  BalloonPlayableBehaviour() = default;
  BalloonPlayableBehaviour(const BalloonPlayableBehaviour&) = delete;
  BalloonPlayableBehaviour& operator=(const BalloonPlayableBehaviour&) = delete;
  ~BalloonPlayableBehaviour() override;

  void OnGraphStart(engine::TimelinePlayer& player) override;
  void OnClipStart(engine::TimelinePlayer& player, const engine::ClipFrame& frame) override;

  bool IsTyping() const { return typing_ && typing_->IsActive() && !typing_->IsComplete(); }

 private:
  engine::Text* BalloonText() const;
  engine::GameObject* Arrow() const;
  bool IsVoicePlaying() const;
  void EveryFrame();
  void Close();

  engine::TweenPtr typing_;
  engine::rx::Subscription frames_;
};

}  // namespace game
