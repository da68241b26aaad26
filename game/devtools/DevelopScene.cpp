/*
 * Carries out the debug buttons' work on the saved preferences, the recordings and the scene
 * manager. Both clear operations end in StoreProgress, and each operation also reports itself
 * through SimulationEvents. A failed save or deletion is logged, and the operation still goes on
 * to its event.
 */
#include "game/devtools/DevelopScene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/devtools/SimulationEvents.h"
#include "game/input/InputUtility.h"

namespace game {
namespace {

void SavePreferences(const char* op) {
  if (auto saved = engine::Preferences::Instance().Save(); !saved) {
    engine::Log::Warning(std::string(op) + ": " + saved.ErrorMessage());
  }
}

}  // namespace

// Numbers are story * 100 + stage: story 2, stage 3 gives 203 and next 204; story 2, stage 11
// gives 211 and next 300.
DevelopScene::Progress DevelopScene::ProgressAfter(int wa, int stage) {
  const int value = wa * 100 + stage;
  // The last stages: 7 of story 0, 8 of story 1, 11 of every later one.
  if (value == 7) return {value, 100};
  if (value == 108) return {value, 200};
  if (stage == 11) return {value, wa * 100 + 100};
  return {value, value + 1};
}

void DevelopScene::DeleteStoreData() {
  engine::Preferences::Instance().DeleteAll();
  // Saved before the recordings are touched, so trouble with a file does not hold back the wipe of
  // the preferences.
  SavePreferences("DeleteStoreData");

  engine::Storage storage = engine::Storage::Instance();
  int deleted = 0;
  auto names = storage.List(InputUtility::kReplayFilePattern);
  if (!names) {
    engine::Log::Error("DeleteStoreData: recordings not listed: " + names.ErrorMessage());
  } else {
    for (const std::string& name : *names) {
      engine::Log::Info(storage.Location(name));
      // The first that will not go ends it; those already deleted stay deleted.
      if (auto gone = storage.Delete(name); !gone) {
        engine::Log::Error("DeleteStoreData: " + gone.ErrorMessage());
        break;
      }
      ++deleted;
      SimulationEvents::Emit("develop_delete", {{"name", name}});
    }
  }
  // Sent after a failure too; `deleted` counts just the files that went.
  SimulationEvents::Emit("develop", {{"op", "DeleteStoreData"}, {"deleted", deleted}});
}

void DevelopScene::AllStageClear() {
  StoreProgress("AllStageClear", {kAllClearLast, kAllClearNext});
}

void DevelopScene::OneStageClear() {
  // A dropdown that is not there counts as index 0, so with both absent this stores 0 and 1.
  const engine::Dropdown* story = wa.Get();
  const engine::Dropdown* index = stage.Get();
  StoreProgress("OneStageClear",
                ProgressAfter(story ? story->Value() : 0, index ? index->Value() : 0));
}

void DevelopScene::StoreProgress(const char* op, Progress progress) {
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetInt("LastStage", progress.last);
  prefs.SetInt("NextStage", progress.next);
  SavePreferences(op);
  SimulationEvents::Emit("develop", {{"op", op}, {"last", progress.last}, {"next", progress.next}});
}

void DevelopScene::GameStart() {
  SimulationEvents::Emit("develop", {{"op", "GameStart"}});
  GetWorld().Service<engine::SceneManager>().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
}

}  // namespace game
