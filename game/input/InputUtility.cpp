/*
 * Answers touch queries from the touch device or, during a replay, from recorded frames, so
 * readers need not know which. Recording and playback are ticks run in the input stage, started
 * through RunUntilStageLeft and ended when the stage's scene unloads. RecordTick gathers samples
 * in a shared buffer, which EndRecord compresses and stores under the stage number. EndRecord has
 * to come before that unload, because the end action closes the buffer and nothing is written from
 * a closed one. BeginReplay decodes such a file, and FeedFrame then steps through it until
 * EndReplay hands input back to the device.
 */
#include "game/input/InputUtility.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/io/Gzip.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/input/ReplayFormat.h"

namespace game {
namespace {

// Starts out true; once it is false, EndRecord returns before compressing or writing anything.
bool& RecordingsWritten() {
  static bool written = true;
  return written;
}

// A recording file is small; anything near this is not one of ours.
constexpr size_t kMaxReplayFileBytes = size_t{16} << 20;

}  // namespace

void InputUtility::SetRecordingsWritten(bool written) { RecordingsWritten() = written; }

// Pads with zeros to at least six digits: stage 12 gives "Replay000012.dat". Even an
// eleven-character int takes only 22 of the 32 bytes, terminator included.
std::string InputUtility::ReplayFileName(int stageNo) {
  char name[32];
  std::snprintf(name, sizeof name, "Replay%06d.dat", stageNo);
  return name;
}

std::filesystem::path InputUtility::ReplayFilePath(int stageNo) {
  return engine::Storage::Instance().Location(ReplayFileName(stageNo));
}

void InputUtility::Awake() {
  // A duplicate is already being destroyed here and must not hook the input stage a second time.
  if (!CheckInstance()) return;
  auto& world = GetWorld();
  world.Service<engine::TouchDevice>();  // publishes first in the input step
  // The callbacks hold a Ref instead of this: the stage hook is not removed in OnDestroy, so it
  // has to notice by itself that the component is gone.
  engine::Ref<InputUtility> self(*this);
  world.AddStageHook(engine::FrameStage::Input, [self] {
    if (InputUtility* live = self.Get()) live->RunTicks();
  });
  auto& scenes = world.Service<engine::SceneManager>();
  sceneLoadedId_ = scenes.AddSceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode) {
    if (InputUtility* live = self.Get()) live->NotifySceneLoaded(scene.Name());
  });
  sceneUnloadedId_ = scenes.AddSceneUnloaded([self](const std::string& name) {
    if (InputUtility* live = self.Get()) live->NotifySceneUnloaded(name);
  });
}

void InputUtility::OnDestroy() {
  if (sceneLoadedId_ != 0) {
    auto& scenes = GetWorld().Service<engine::SceneManager>();
    scenes.RemoveSceneLoaded(sceneLoadedId_);
    scenes.RemoveSceneUnloaded(sceneUnloadedId_);
  }
  // Clearing the list is not enough, since RunTicks walks a copy and the unload subscriptions
  // share the entries; the flag is what stops a tick and its end action.
  for (auto& t : ticks_) t->alive = false;
  ticks_.clear();
}

// --- queries ---------------------------------------------------------------------

const engine::GameObject* InputUtility::ExclusiveHolder() const {
  // A holder destroyed without giving the touches back must not block them forever.
  for (auto it = exclusiveObjects_.rbegin(); it != exclusiveObjects_.rend(); ++it) {
    if (const engine::GameObject* go = it->Get()) return go;
  }
  return nullptr;
}

TouchInfo InputUtility::GetTouch(int index, const engine::GameObject* obj) const {
  // A replay ignores obj and exclusive holders. The loaded message may lie ahead of the current
  // frame, and until the two numbers meet every finger reads None.
  if (IsReplaying()) {
    if (currentFrame == nextFrame) {
      if (auto it = nextFrameData.find(index); it != nextFrameData.end()) {
        return static_cast<TouchInfo>(it->second.touchType);
      }
    }
    return TouchInfo::None;
  }
  // A null obj skips the exclusive check and reads the device directly.
  if (obj) {
    const engine::GameObject* holder = ExclusiveHolder();
    if (holder && holder != obj) return TouchInfo::Ended;
  }
  const auto& device = GetWorld().Service<engine::TouchDevice>();
  // The cast relies on TouchInfo and the engine's touch phases sharing their numeric values.
  if (const engine::Touch* t = device.Find(index)) return static_cast<TouchInfo>(t->phase);
  return TouchInfo::None;
}

// Knows nothing of exclusive holders: a position is reported even to a reader for whom GetTouch
// says Ended. The zero vector also stands for "no touch", so check the phase first.
engine::Vector3 InputUtility::GetTouchPosition(int index) const {
  if (IsReplaying()) {
    if (currentFrame == nextFrame) {
      if (auto it = nextFrameData.find(index); it != nextFrameData.end()) {
        return {it->second.positionX, it->second.positionY, 0.0f};
      }
    }
    return engine::Vector3::Zero();
  }
  const auto& device = GetWorld().Service<engine::TouchDevice>();
  if (const engine::Touch* t = device.Find(index)) return {t->position.x, t->position.y, 0.0f};
  return engine::Vector3::Zero();
}

int InputUtility::GetTouchCount() const {
  return GetWorld().Service<engine::TouchDevice>().TouchCount();
}

void InputUtility::PushExclusive(engine::GameObject& holder) {
  exclusiveObjects_.emplace_back(holder);
}

void InputUtility::RemoveExclusive(const engine::GameObject& holder) {
  for (auto it = exclusiveObjects_.rbegin(); it != exclusiveObjects_.rend(); ++it) {
    if (it->Get() == &holder) {
      // Only the newest entry goes, so a holder pushed twice must be removed twice.
      // std::next(it).base() points at the element itself, where it.base() would point one past
      // it.
      exclusiveObjects_.erase(std::next(it).base());
      break;
    }
  }
  std::erase_if(exclusiveObjects_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
}

// --- ticks and the end condition --------------------------------------------------

void InputUtility::RunTicks() {
  // Indexed over a copy: a tick may end itself or start another one.
  auto ticks = ticks_;
  for (auto& t : ticks) {
    // Checked for each tick because an earlier one in this pass may have ended it. A tick added
    // during the pass is not in the copy and first runs in the next one.
    if (t->alive) t->run();
  }
  std::erase_if(ticks_, [](const std::shared_ptr<Tick>& t) { return !t->alive; });
}

void InputUtility::RunUntilStageLeft(std::function<void()> tick, std::function<void()> onEnd) {
  auto entry = std::make_shared<Tick>();
  entry->run = std::move(tick);
  ticks_.push_back(entry);
  // Scenes with "StageUI" in their name are passed over, so closing one leaves the tick running;
  // the first other scene to unload ends it, once.
  OnSceneUnloaded()
      .First([](const std::string& name) { return name.find("StageUI") == std::string::npos; })
      .Subscribe([entry, onEnd = std::move(onEnd)](const std::string&) {
        // OnDestroy may have ended the tick already, and then the end action must not run.
        if (!entry->alive) return;
        entry->alive = false;
        if (onEnd) onEnd();
      })
      .AddTo(*this);
}

// --- recording ---------------------------------------------------------------------

void InputUtility::BeginRecord(bool easyMode) {
  // The tick and the end action keep their own pointer to the buffer, so a later BeginRecord,
  // which replaces ReplayRecordStream, cannot make the old tick write into the new recording.
  auto buffer = std::make_shared<RecordBuffer>();
  WriteEasyFlagMessage(buffer->bytes, easyMode);
  ReplayRecordStream = buffer;
  auto tick = std::make_shared<int>(0);
  RunUntilStageLeft([this, buffer, tick] { RecordTick(buffer, ++*tick); },
                    [buffer] { buffer->open = false; });
}

void InputUtility::RecordTick(const std::shared_ptr<RecordBuffer>& buffer, int tick) {
  std::vector<ReplayData> samples;
  for (int i = 0; i < MaxFingerCount; ++i) {
    const TouchInfo phase = GetTouch(i, &GetGameObject());
    if (phase == TouchInfo::None) continue;
    const engine::Vector3 p = GetTouchPosition(i);
    samples.push_back(ReplayData{static_cast<std::uint16_t>(tick), static_cast<std::uint8_t>(i),
                                 static_cast<std::uint8_t>(phase), p.x, p.y});
  }
  // Frames without touches take no space; each sample carries its tick, which preserves the gaps.
  // Touches at ticks 3 and 7 alone give two messages.
  if (samples.empty() || buffer->full) return;
  // A message that would take the recording past what a reader accepts is taken back, and
  // the recording stops there: a longer file could never be replayed.
  const size_t before = buffer->bytes.size();
  WriteFrameMessage(buffer->bytes, samples);
  if (buffer->bytes.size() > kMaxReplayRawBytes) {
    buffer->bytes.resize(before);
    buffer->full = true;
    engine::Log::Warning("Recording too long; the rest of this stage is not recorded");
  }
}

void InputUtility::EndRecord(int stageNo) {
  if (!ReplayRecordStream || !ReplayRecordStream->open || !RecordingsWritten()) return;
  engine::Storage storage = engine::Storage::Instance();
  const std::string name = ReplayFileName(stageNo);
  auto compressed = engine::GzipCompress(ReplayRecordStream->bytes);
  if (!compressed) {
    engine::Log::Error("Replay " + storage.Location(name) +
                       " not written: " + compressed.ErrorMessage());
    return;
  }
  if (auto written = storage.Write(name, *compressed); !written) {
    engine::Log::Error("Replay " + storage.Location(name) +
                       " not written: " + written.ErrorMessage());
  }
}

// --- replay ------------------------------------------------------------------------

engine::Result<bool> InputUtility::BeginReplay(int stageNo) {
  const engine::Storage storage = engine::Storage::Instance();
  const std::string name = ReplayFileName(stageNo);
  auto bytes = storage.Read(name, kMaxReplayFileBytes);
  if (!bytes) {
    return engine::Fail("cannot read replay " + storage.Location(name) + ": " +
                        bytes.ErrorMessage());
  }
  // The whole file is checked before anything changes, so a bad file leaves input live.
  auto recording = DecodeRecording(*bytes);
  if (!recording) {
    return engine::Fail("cannot read replay " + storage.Location(name) + ": " +
                        recording.ErrorMessage());
  }
  auto replay = std::make_shared<Replay>();
  replay->frames = std::move(recording->frames);
  replay_ = replay;
  // The tick, the end action and the marker timers compare this number with the current one, so
  // leftovers of an earlier replay do nothing.
  const std::uint64_t generation = ++replayGeneration_;
  nextFrameData.clear();
  // Frame 0 is fed here; the tick increments before feeding and so starts at 1, the first number
  // RecordTick gets.
  FeedFrame(0);

  auto tick = std::make_shared<int>(0);
  RunUntilStageLeft(
      [this, tick, generation] {
        if (generation != replayGeneration_) return;
        FeedFrame(++*tick);
        for (int i = 0; i < MaxFingerCount; ++i) FingerMarkerTick(i);
      },
      [this, generation] {
        if (generation != replayGeneration_) return;
        EndReplay();
      });
  return recording->easy;
}

// Moves to frame f and loads the next message once the loaded one is past. With messages for 5 and
// 9, frames up to 5 keep the first; frame 6 loads the second, which is held back until frame 9
// matches it.
void InputUtility::FeedFrame(int f) {
  currentFrame = f;
  if (currentFrame <= nextFrame) return;
  nextFrameData.clear();
  // The old samples are cleared before this return, so after the last message nextFrame stays
  // behind and fingers read None until the replay ends.
  if (!replay_ || replay_->position >= replay_->frames.size()) return;
  for (const ReplayData& sample : replay_->frames[replay_->position++]) {
    nextFrameData[sample.touchIndex] = sample;
    nextFrame = sample.frame;
  }
}

void InputUtility::FingerMarkerTick(int finger) {
  const TouchInfo phase = GetTouch(finger, &GetGameObject());
  if (phase == TouchInfo::Began) fingerShown_[finger] = true;
  if (phase == TouchInfo::Ended) {
    fingerShown_[finger] = false;
    const std::uint64_t generation = replayGeneration_;
    // The marker lingers for half a second after the touch ends and is hidden only if the finger
    // is not down again by then.
    engine::rx::Timer(0.5f)
        .Subscribe([this, finger, generation] {
          if (generation != replayGeneration_) return;
          const TouchInfo later = GetTouch(finger, &GetGameObject());
          if ((later == TouchInfo::None || later == TouchInfo::Ended) && fingerView_.hide) {
            fingerView_.hide(finger);
          }
        })
        .AddTo(*this);
    return;
  }
  if (fingerShown_[finger] && fingerView_.show) fingerView_.show(finger, GetTouchPosition(finger));
}

void InputUtility::EndReplay() {
  replay_.reset();
  nextFrameData.clear();
  currentFrame = -1;
  nextFrame = -1;
  // Outdates the replay's tick and any marker timer still pending; the loop below hides the
  // markers at once because those timers no longer will.
  ++replayGeneration_;
  for (int i = 0; i < MaxFingerCount; ++i) {
    fingerShown_[i] = false;
    if (fingerView_.hide) fingerView_.hide(i);
  }
}

}  // namespace game
