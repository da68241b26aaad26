#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/LikeScore.h"

namespace game {

// The heart window's button: hands the hearts the child earned in the story of the open
// spread over to its like score. The window praises by how many hearts wait, and closes
// itself three seconds after the handover while the score counts up.
class LikeButton : public engine::Component {
 public:
  static constexpr const char* kBookName = "BookPage";
  static constexpr const char* kHeartEffect = "EffectHeartParticle";
  static constexpr const char* kHeartState = "Heart";
  static constexpr float kCloseSeconds = 3.0f;

  static void Describe(engine::ComponentType<LikeButton>& type) {
    type.Field("button", &LikeButton::button)
        .Field("heartNumText", &LikeButton::heartNumText)
        .Field("comment", &LikeButton::comment)
        .Field("face", &LikeButton::face)
        .Field("faceSprite", &LikeButton::faceSprite);
  }

  // The praise line's text id and face for a number of hearts.
  static const char* PraiseOf(int hearts);
  static int FaceOf(int hearts);

  int StoryNo() const { return storyNo_; }
  int Hearts() const { return hearts_; }

  void Awake() override;
  void Start() override;
  std::string TypeName() const override { return "LikeButton"; }

 private:
  void HandOver();
  void ShowPraise();

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> heartNumText;
  engine::Ref<engine::Text> comment;
  engine::Ref<engine::Image> face;
  std::vector<std::string> faceSprite = {"MenuFace01", "MenuFace02", "MenuFace03"};

  engine::Ref<LikeScore> likeScore_;
  int storyNo_ = -1;
  int hearts_ = 0;
  int likes_ = 0;
};

}  // namespace game
