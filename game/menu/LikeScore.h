#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"

namespace game {

// The like score of one story on the left page of its spread: every heart ever handed
// over, shown up to 999. The empty heart shows at 0, the full one above; the story's
// buttons stay greyed until the story is completed.
class LikeScore : public engine::Component {
 public:
  static constexpr int ScoreMax = 999;
  static constexpr float kAnimationSeconds = 2.0f;

  static void Describe(engine::ComponentType<LikeScore>& type) {
    type.Field("storyNo", &LikeScore::storyNo)
        .Field("textUI", &LikeScore::textUI)
        .Field("buttonEmpty", &LikeScore::buttonEmpty)
        .Field("buttonHeart", &LikeScore::buttonHeart)
        .Field("buttonReplay", &LikeScore::buttonReplay);
  }

  int StoryNo() const { return storyNo; }
  int LikePoint() const { return likePoint; }
  void SetScore(int score);
  // Counts from the score shown to `score` over two seconds.
  void SetScoreAnimation(int score);
  // Where flying hearts land.
  engine::Transform* ButtonHeart() const;
  // The heart button shown (the empty heart at 0, else the full one): it opens the heart
  // window.
  engine::Button* ShownHeartButton() const;
  // The text the score shows as: right-aligned in three places.
  static std::string Formatted(int score);

  void Awake() override;
  std::string TypeName() const override { return "LikeScore"; }

 private:
  void Report() const;

  int likePoint = 0;
  int storyNo = -1;
  engine::Ref<engine::RichText> textUI;
  engine::Ref<engine::Button> buttonEmpty;
  engine::Ref<engine::Button> buttonHeart;
  engine::Ref<engine::Button> buttonReplay;
  engine::TweenPtr counting_;
};

}  // namespace game
