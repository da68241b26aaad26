#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Base of the one game mode of every main scene: stage numbering, the process-wide flags
// of the running stage, the next scene, saving progress, the scene transition and the
// stage's music.
class GameModeBase : public engine::Component {
 public:
  static const std::array<std::string, 10> BgmList;
  // Stories from this one on follow the ending.
  static constexpr int kFirstStoryAfterEnding = 8;

  // Process-wide state of the running stage (not stored; progress lives in the keys).
  static int CurrentStageNo;
  static bool ReplayMode;
  static bool EasyMode;
  static std::vector<int> newClearStages;
  static void ResetStaticState();

  const std::vector<std::string>& TrainColorTypeList() const { return trainColorTypeList_; }
  void SetTrainColorTypeList(std::vector<std::string> list) {
    trainColorTypeList_ = std::move(list);
  }
  // Index of a colour word in the list, -1 when absent.
  int ColorTypeOf(const std::string& colorWord) const;

  // The scene name or path to load after the running stage.
  static std::string GetNextStageName();
  // Stores the progress of the running stage (never called in replays), by the mode the
  // stage was started in.
  void SaveStageNo();
  // EasyMode as it was when this mode's scene was created (a replay's, from its
  // recording).
  bool StartedInEasyMode() const { return startedInEasyMode_; }
  // Fades out and switches to the named scene; a second call during a running one
  // only ends the recording. A scene that cannot be loaded is logged and the stage
  // stays, uncovered: a scene that is not there fades nothing, one whose file fails
  // turns the fade back at once.
  engine::Routine TransitScene(std::string sceneName);
  void PlayStageBgm(float volume);

  // The stage number a scene or object name begins with (six digits); -1 when it does not.
  static int StageNoOfName(const std::string& name);

  // Keys of the preferences store.
  static std::string ClearNormalKey(int stageNo);
  static std::string TenderHeartKey(int storyNo);
  static std::string LikePointKey(int storyNo);

  void Awake() override;
  void OnDestroy() override;

  // The fields every mode has in the scene data, for the modes' own Describe.
  template <class T>
  static void DescribeBase(engine::ComponentType<T>& type) {
    type.Field("bgm", static_cast<std::string T::*>(&GameModeBase::bgm));
  }

 protected:
  std::string bgm;

 private:
  // The stage number a path's file name begins with; -1 when it does not parse.
  static int StageNoOfPath(const std::string& path);
  static std::string NextBuildPath();

  std::vector<std::string> trainColorTypeList_;
  bool startedInEasyMode_ = false;
};

}  // namespace game
