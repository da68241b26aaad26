#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "game/foundation/SingletonComponent.h"
#include "game/input/ReplayData.h"
#include "game/input/TouchInfo.h"

namespace game {

// The only place the game reads the touch screen. Answers from the device's live
// touches or, while a replay runs, from a recording; records every stage's touches;
// keeps the stack of objects that hold the touches exclusively; relays scene loads.
class InputUtility : public SingletonComponent<InputUtility> {
 public:
  static constexpr int MaxFingerCount = 4;

  // The stage's recording in the storage (engine::Storage): "Replay" + stage "D6" + ".dat".
  static std::string ReplayFileName(int stageNo);
  // The names of every stage's recording, as a file pattern.
  static constexpr const char* kReplayFilePattern = "Replay*.dat";
  // Where that recording lives, for messages and tools.
  static std::filesystem::path ReplayFilePath(int stageNo);
  // Off: a stage still records, but ending the recording writes no file (a run that
  // plays a recording must not replace it).
  static void SetRecordingsWritten(bool written);

  TouchInfo GetTouch(int index, const engine::GameObject* obj) const;
  engine::Vector3 GetTouchPosition(int index) const;
  int GetTouchCount() const;

  void BeginRecord(bool easyMode);
  void EndRecord(int stageNo);
  // The recording's easy flag; an unreadable or missing file is an error for the caller,
  // and input stays live.
  engine::Result<bool> BeginReplay(int stageNo);

  engine::rx::Observable<std::string> OnSceneLoaded() const {
    return onSceneLoadedSubject.AsObservable();
  }
  engine::rx::Observable<std::string> OnSceneUnloaded() const {
    return onSceneUnloadedSubject.AsObservable();
  }

  // The stack of exclusive holders; the last one wins.
  std::vector<engine::Ref<engine::GameObject>>& ExclusiveObjects() { return exclusiveObjects_; }
  void PushExclusive(engine::GameObject& holder);
  void RemoveExclusive(const engine::GameObject& holder);

  bool IsReplaying() const { return currentFrame >= 1; }
  bool IsRecording() const { return ReplayRecordStream && ReplayRecordStream->open; }
  // The decompressed bytes of the most recent recording (tests, tools).
  const std::vector<std::uint8_t>* RecordedBytes() const {
    return ReplayRecordStream ? &ReplayRecordStream->bytes : nullptr;
  }

  // Finger markers of a replay, shown by the UI system.
  struct ReplayFingerView {
    std::function<void(int, engine::Vector3)> show;
    std::function<void(int)> hide;
  };
  void SetReplayFingerView(ReplayFingerView view) { fingerView_ = std::move(view); }

  // Scene notifications, relayed as streams of scene names.
  void NotifySceneLoaded(const std::string& name) { onSceneLoadedSubject.OnNext(name); }
  void NotifySceneUnloaded(const std::string& name) { onSceneUnloadedSubject.OnNext(name); }

  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "InputUtility"; }

 private:
  struct RecordBuffer {
    std::vector<std::uint8_t> bytes;
    bool open = true;
    bool full = false;
  };
  struct Replay {
    std::vector<std::vector<ReplayData>> frames;
    size_t position = 0;
  };

  const engine::GameObject* ExclusiveHolder() const;
  void FeedFrame(int f);
  void EndReplay();
  void RecordTick(const std::shared_ptr<RecordBuffer>& buffer, int tick);
  void FingerMarkerTick(int finger);
  // Runs `tick` at the input step of every frame until the first scene unload whose
  // name does not contain "StageUI".
  void RunUntilStageLeft(std::function<void()> tick, std::function<void()> onEnd);
  void RunTicks();

  engine::rx::Subject<std::string> onSceneLoadedSubject;
  engine::rx::Subject<std::string> onSceneUnloadedSubject;
  std::vector<engine::Ref<engine::GameObject>> exclusiveObjects_;
  std::shared_ptr<RecordBuffer> ReplayRecordStream;
  std::map<int, ReplayData> nextFrameData;
  int currentFrame = -1;
  int nextFrame = -1;
  std::shared_ptr<Replay> replay_;
  std::uint64_t replayGeneration_ = 0;
  bool fingerShown_[MaxFingerCount] = {};
  ReplayFingerView fingerView_;
  struct Tick {
    std::function<void()> run;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Tick>> ticks_;
  std::uint64_t sceneLoadedId_ = 0;
  std::uint64_t sceneUnloadedId_ = 0;
};

}  // namespace game
