#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PageCurlBook.h"
#include "game/flow/GameModeBase.h"
#include "game/menu/StageButton.h"

namespace game {

// The game mode of the picture book ("MainMenu"): one spread per story with its stage
// buttons, then the picture-book pages. Opening after play, it stamps the newly finished
// stages one after another, pulses the next stage, locks the later ones, offers the
// replay of a story just completed, and opens the heart window after a replay. Turning to
// the cover goes back to the title; turning to the last paper plays the ending again.
class GameModeMainMenu : public GameModeBase {
 public:
  static constexpr const char* kHeartWindow = "MainMenuUI_Heart";
  static constexpr const char* kReplayWindow = "MainMenuUI_Replay";
  static constexpr const char* kPictureBookPage = "PagePictureBook";
  static constexpr int kLastPaper = 18;
  // The stories after the ending, whose spreads stay veiled until it was reached.
  static constexpr int kStoriesAfterEnding[] = {8, 9};
  static constexpr int kEndingStage = 800;
  static constexpr float kStampToWindowSeconds = 1.5f;

  static void Describe(engine::ComponentType<GameModeMainMenu>& type);

  void JumpToPuzzlePage();
  void JumpToPictureBookPage();
  void OpenHeartWindow();

  int PuzzlePage() const { return puzzlePage; }
  int PictureBookPage() const { return pictureBookPage; }
  const std::vector<engine::Ref<StageButton>>& StageButtons() const { return stageButtons; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "GameModeMainMenu"; }

 private:
  engine::Routine MenuRoutine();
  void TabUpdate(int paper);
  void ShowStamps();
  void WatchStoryCompletion();
  void MergeStageClicks();
  engine::Routine EnterStage(std::string sceneName);
  engine::Routine LeaveBook(std::string sceneName);
  void After(float seconds, std::function<void()> action);

  engine::Ref<engine::PageCurlBook> bookPage;
  engine::Ref<engine::GameObject> puzzleButtonS;
  engine::Ref<engine::GameObject> puzzleButtonL;
  engine::Ref<engine::GameObject> pictureBookButtonS;
  engine::Ref<engine::GameObject> pictureBookButtonL;
  engine::Ref<engine::GameObject> tutorialHand;
  engine::Ref<engine::GameObject> lastPageAnime;
  int puzzlePage = 1;
  int pictureBookPage = 11;

  int lastStage = -1;
  int nextStage = 0;
  int stampedStage = -1;
  int stampedNext = 0;
  int currentStage = 0;
  std::vector<engine::Ref<StageButton>> stageButtons;
  float stampTime = 0.0f;
  bool isStageSelected = false;
  bool leavingBook_ = false;
  engine::SceneManager::CallbackId unloadedCallback_ = 0;
};

}  // namespace game
