#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModeBase.h"

namespace game {

// The game mode of "boot": a splash that ends at the first tap or after 1.5 seconds.
// Once the terms of service were accepted, "Title" loads behind the splash and takes over
// when it ends; on the very first start the terms window comes first, and "Title" loads
// once it has been closed.
class GameModeBoot : public GameModeBase {
 public:
  static constexpr const char* kTitleScene = "Title";
  static constexpr const char* kTermsScene = "TitleUI_TermsOfService";
  static constexpr float kSplashSeconds = 1.5f;
  static constexpr float kFadeInSeconds = 0.5f;
  static constexpr float kFadeOutSeconds = 1.0f;
  static constexpr float kBgmFadeSeconds = 0.2f;

  static void Describe(engine::ComponentType<GameModeBoot>& type) { DescribeBase(type); }

  // The splash may end.
  bool IsTouch() const { return isTouch; }

  void Start() override;
  std::string TypeName() const override { return "GameModeBoot"; }

 private:
  engine::Routine BootRoutine();
  void EndSplash(const char* by);

  bool isTouch = false;
};

}  // namespace game
