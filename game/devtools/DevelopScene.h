#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Dropdown.h"

namespace game {

// The debug scene's operations, bound to its buttons: wipe the saved data, forge progress,
// start the game from "boot". `wa` chooses the story and `stage` the stage within it, by
// their selected index (0, 1, 2 ...).
class DevelopScene : public engine::Component {
 public:
  static constexpr const char* kFirstScene = "boot";
  static constexpr int kAllClearLast = 909;
  static constexpr int kAllClearNext = 910;

  struct Progress {
    int last = 0;
    int next = 0;
    bool operator==(const Progress&) const = default;
  };
  // "LastStage" and "NextStage" as if the stage `stage` of story `wa` had just been cleared.
  static Progress ProgressAfter(int wa, int stage);

  static void Describe(engine::ComponentType<DevelopScene>& type) {
    type.Field("wa", &DevelopScene::wa)
        .Field("stage", &DevelopScene::stage)
        .Method("DeleteStoreData", &DevelopScene::DeleteStoreData)
        .Method("AllStageClear", &DevelopScene::AllStageClear)
        .Method("OneStageClear", &DevelopScene::OneStageClear)
        .Method("GameStart", &DevelopScene::GameStart);
  }

  // Every preference and every recording; other saved files stay.
  void DeleteStoreData();
  void AllStageClear();
  void OneStageClear();
  void GameStart();

  std::string TypeName() const override { return "DevelopScene"; }

 private:
  void StoreProgress(const char* op, Progress progress);

  engine::Ref<engine::Dropdown> wa;
  engine::Ref<engine::Dropdown> stage;
};

}  // namespace game
