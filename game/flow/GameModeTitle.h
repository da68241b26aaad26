#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Button.h"
#include "game/flow/GameModeBase.h"
#include "game/ui/ChildLockWindow.h"

namespace game {

// The game mode of "Title": the title's music and voices, the notice of the new story
// once the ending was reached, a tap anywhere to start (the first stage on the very first
// start, else the picture book), and the grown-ups' option menu behind the parental gate.
class GameModeTitle : public GameModeBase {
 public:
  static constexpr const char* kFirstStage = "000000_Story";
  static constexpr const char* kMenuScene = "MainMenu";
  static constexpr const char* kNewStoryScene = "TitleUI_NewStory";
  static constexpr const char* kTermsScene = "TitleUI_TermsOfService";
  static constexpr const char* kPrivacyScene = "TitleUI_Privacy";
  static constexpr const char* kCommercialCodeScene = "TitleUI_CommercialCode";
  static constexpr const char* kDataDeleteScene = "TitleUI_DataDelete";
  // "NextStage" when the ending has just been reached and story 8 waits.
  static constexpr int kNewStoryStage = 800;
  static constexpr int kTitleFrameRate = 60;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr float kSecondVoiceSeconds = 4.5f;

  static void Describe(engine::ComponentType<GameModeTitle>& type);

  // The option button: closes an open menu at once; otherwise opens the parental gate
  // and, on a right answer, the menu.
  void OpenOptionMenu();
  void OpenTermsOfService();
  void OpenPrivacyPolicy();
  void OpenCommercialCode();
  void OpenDataDeleteWindow();
  // Asks the platform to open the store page of the app (settings/store.json).
  void OpenStoreReview();

  // The panel over the whole title that a tap starts the game with.
  engine::Button* TouchPanel() const { return touchPanel.Get(); }

  void Start() override;
  std::string TypeName() const override { return "GameModeTitle"; }

 private:
  engine::Routine TitleRoutine();
  engine::Routine SecondVoice();
  void OpenWindow(const char* sceneName);

  engine::Ref<engine::Button> touchPanel;
  engine::Ref<engine::GameObject> option;
  engine::Ref<ChildLockWindow> childLock;

  bool gateOpen_ = false;
};

}  // namespace game
