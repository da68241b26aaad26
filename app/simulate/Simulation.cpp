/*
 * Plays the game frame by frame with prepared input and logs what happens. RunSimulation checks
 * the options and loads the input files first, then sets up storage, preferences and the game's
 * static state for this run, boots a world and steps it, feeding touches before each step and
 * looking for a new recording after it. The data directory, the preferences and the gate's
 * questions are held by local objects that put the old ones back when they go, on errors too.
 * Their order matters: the world goes first, then the preferences, then the data directory, and
 * the debug log listener last.
 */
#include "app/simulate/Simulation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameBoot.h"
#include "app/simulate/CarSnapshot.h"
#include "app/simulate/DebugLogRecords.h"
#include "app/simulate/RecordingPlayback.h"
#include "app/simulate/RunDataDirectory.h"
#include "app/simulate/ScratchDirectory.h"
#include "app/simulate/SimulationTap.h"
#include "app/simulate/TouchScript.h"
#include "engine/camera/Camera.h"
#include "engine/input/TouchDevice.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/ui/ChildLockWindow.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Fail;

// While a recording is played, the stage's own recording is never written: a replayed run
// cannot replace the file it plays.
class RecordingsNotWritten {
 public:
  RecordingsNotWritten() { game::InputUtility::SetRecordingsWritten(false); }
  // Sets true rather than an earlier value, so these must not be nested.
  ~RecordingsNotWritten() { game::InputUtility::SetRecordingsWritten(true); }
  RecordingsNotWritten(const RecordingsNotWritten&) = delete;
  RecordingsNotWritten& operator=(const RecordingsNotWritten&) = delete;
};

// The parental gate asks its questions in the same order in every run.
class SeededGate {
 public:
  static constexpr unsigned kSeed = 20;

  // The generator sits behind a shared_ptr because the lambda's own copy would be const; copies of
  // the picker also go on with one sequence.
  SeededGate()
      : previous_(game::ChildLockWindow::SetDefaultQuestionPicker(
            [rng = std::make_shared<std::mt19937>(kSeed)] {
              return std::uniform_int_distribution<int>(
                  0, game::ChildLockWindow::kQuestionCount - 1)(*rng);
            })) {}
  ~SeededGate() { game::ChildLockWindow::SetDefaultQuestionPicker(std::move(previous_)); }
  SeededGate(const SeededGate&) = delete;
  SeededGate& operator=(const SeededGate&) = delete;

 private:
  game::ChildLockWindow::QuestionPicker previous_;
};

// Noticing, after a frame, that a recording began during it: the recorder's first tick
// is in the next frame's input step.
class RecordingWatch {
 public:
  bool BeganThisFrame() {
    const game::InputUtility* input = game::InputUtility::Get();
    const std::vector<std::uint8_t>* bytes = input ? input->RecordedBytes() : nullptr;
    const bool recording = input && input->IsRecording();
    const size_t size = bytes ? bytes->size() : 0;
    // A recording that ended and began again within one frame leaves recording_ true, so another
    // buffer or a shorter one also counts: 400 bytes after the last frame and 12 now means a new
    // recording.
    const bool began = recording && bytes && (!recording_ || bytes != bytes_ || size < size_);
    bytes_ = bytes;
    size_ = size;
    recording_ = recording;
    return began;
  }

 private:
  // Only compared as an address, since the buffer it points to may be gone.
  const std::vector<std::uint8_t>* bytes_ = nullptr;
  size_t size_ = 0;
  bool recording_ = false;
};

engine::Result<std::map<std::string, int, std::less<>>> ReadStartingPreferences(
    const fs::path& file) {
  // No file is no error; RunSimulation then leaves the store as it is.
  if (file.empty()) return std::map<std::string, int, std::less<>>{};
  auto bytes = engine::ReadFileBytes(file, engine::Preferences::kMaxFileBytes);
  if (!bytes) return Fail("--prefs " + file.string() + ": " + bytes.ErrorMessage());
  auto values = engine::Preferences::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!values) return Fail("--prefs " + file.string() + ": " + values.ErrorMessage());
  return values;
}

// When the file was last replaced; none when it is not there.
std::optional<fs::file_time_type> FileStamp(const fs::path& path) {
  std::error_code ec;
  const auto stamp = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return stamp;
}

// The stage the game says it is in, else the first six characters of the scene name as a number:
// "000123_x" gives 123. A shorter name, or one with anything but digits among the six, gives 0.
int StageNumber(engine::World& world) {
  if (game::GameModeBase::CurrentStageNo >= 0) return game::GameModeBase::CurrentStageNo;
  const std::string& name = world.ActiveScene().Name();
  if (name.size() < 6) return 0;
  int value = 0;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// Runs before anything is loaded or changed and reports the first problem it finds. Zero frames
// are allowed: the game boots but takes no step.
engine::Status CheckOptions(const SimulationOptions& options) {
  if (options.frames && (*options.frames < 0 || *options.frames > SimulationOptions::kMaxFrames)) {
    return Fail("--frames " + std::to_string(*options.frames) + " is not between 0 and " +
                std::to_string(SimulationOptions::kMaxFrames));
  }
  if (options.size.x <= 0 || options.size.y <= 0) return Fail("--size must be positive");
  if (!options.script.empty() && !options.recording.empty()) {
    return Fail("give either --script or --recording, not both");
  }
  if (options.recordingStart && options.recording.empty()) {
    return Fail("--recording-start needs --recording");
  }
  if (options.touchSource && (!options.script.empty() || !options.recording.empty())) {
    return Fail("touches come from a script, a recording or a source, only one of them");
  }
  if (options.recordingStart && *options.recordingStart < 0) {
    return Fail("--recording-start must not be negative");
  }
  return engine::Done{};
}

}  // namespace

engine::Result<SimulationSummary> RunSimulation(const SimulationOptions& options, EventLog& log) {
  if (auto ok = CheckOptions(options); !ok) return Fail(ok.ErrorMessage());
  // Listening from the start: reading the preferences may warn, and so may saving them.
  std::optional<DebugLogRecords> debugLog;
  if (options.listen) debugLog.emplace(log);

  std::optional<TouchScript> script;
  if (!options.script.empty()) {
    auto loaded = TouchScript::Load(options.script);
    if (!loaded) return Fail(loaded.ErrorMessage());
    script = std::move(loaded).Value();
  }
  std::optional<RecordingPlayback> playback;
  bool easy = options.easy;
  if (!options.recording.empty()) {
    auto loaded = RecordingPlayback::Load(options.recording);
    if (!loaded) return Fail(loaded.ErrorMessage());
    playback = std::move(loaded).Value();
    // Only this combination conflicts: an easy recording turns easy mode on by itself.
    if (options.easy && !playback->Easy()) {
      return Fail(options.recording.string() + ": made without easy mode, but --easy was given");
    }
    easy = playback->Easy();
    // Every drop of the 16-bit frame numbers counts as a wrap, so a few hundred drops
    // would ask for a run of days.
    if (!options.frames && playback->LastFrame() > SimulationOptions::kMaxRecordingFrames) {
      return Fail(options.recording.string() + ": its last touch is at recording frame " +
                  std::to_string(playback->LastFrame()) + ", past the " +
                  std::to_string(SimulationOptions::kMaxRecordingFrames) +
                  " frames a recording plays by itself; give --frames");
    }
  }
  auto startingPrefs = ReadStartingPreferences(options.prefs);
  if (!startingPrefs) return Fail(startingPrefs.ErrorMessage());

  // How long to run; a recording run without --frames ends after its last touch.
  int frames = SimulationOptions::kDefaultFrames;
  if (options.frames) {
    frames = *options.frames;
  } else if (script && script->Frames()) {
    frames = *script->Frames();
  } else if (script) {
    // At least the default 30: a last touch at frame 12 gives 30 frames, one at 95 gives 95.
    frames = std::max(frames, script->LastFrame());
  }
  // The frames count above is then not used; the loop ends by the recording's own last touch.
  const bool untilRecordingEnds = playback && !options.frames;

  auto dataDir = RunDataDirectory::Open(options.dataDir);
  if (!dataDir) return Fail(dataDir.ErrorMessage());
  std::optional<RecordingsNotWritten> recordingsNotWritten;
  if (playback) recordingsNotWritten.emplace();
  // Made after the data directory is open, so that it works on this run's storage.
  auto store = std::make_unique<engine::Preferences>(engine::Storage::Instance(),
                                                     engine::Preferences::kFileName);
  if (!options.prefs.empty()) {
    // The given preferences replace the stored ones rather than adding to them.
    store->DeleteAll();
    for (const auto& [key, value] : *startingPrefs) store->SetInt(key, value);
  }
  EventLog::Fields prefsAtStart = EventLog::Fields::object();
  // Copied before the store is handed over, so the start record shows the values before the game
  // runs.
  for (const std::string& key : store->Keys()) prefsAtStart[key] = store->GetInt(key);
  std::optional<RunPreferences> installedPrefs(std::in_place, std::move(store));

  game::GameModeBase::ResetStaticState();
  // Set after the reset, which could otherwise undo it.
  game::GameModeBase::EasyMode = easy;
  SeededGate seededGate;

  SimulationSummary summary;
  EventLog::Fields finalFields;
  int f = 0;
  {
    // The world ends with this block, before installedPrefs is reset, so what it stores while
    // going down is still part of this run's preferences.
    engine::World world;
    // Listening from the start, so that what goes wrong while booting is logged too.
    std::optional<SimulationTap> tap;
    // Declared after the world, so it stops listening before the world goes.
    if (options.listen) tap.emplace(world, log);
    EventLog::Fields start{{"scene", options.scene.empty() ? EventLog::Fields(nullptr)
                                                           : EventLog::Fields(options.scene)},
                           {"size", {options.size.x, options.size.y}},
                           {"easy", easy},
                           {"prefs", prefsAtStart}};
    // Left out when the recording decides the length.
    if (!untilRecordingEnds) start["frames"] = frames;
    if (script) start["script"] = options.script.string();
    if (playback) start["recording"] = options.recording.string();
    if (!(*dataDir)->IsScratch()) start["data_dir"] = (*dataDir)->Path().string();
    log.Write(0, "start", start);
    if (debugLog) debugLog->Open();

    if (options.prepare) options.prepare(world);
    // Before the first frame: the rail grid measures the screen when its scene starts.
    world.Service<engine::Screen>().SetSize(options.size.x, options.size.y);
    BootOptions boot;
    boot.contentDir = options.contentRoot;
    boot.dataDir = (*dataDir)->Path();
    boot.scene = options.scene;
    auto booted = BootGame(world, boot);
    if (!booted) return Fail(booted.ErrorMessage());

    auto& touches = world.Service<engine::TouchDevice>();
    std::optional<int> recordingStart = options.recordingStart;
    RecordingWatch watch;

    for (;;) {
      if (untilRecordingEnds) {
        // Here f frames are done. With a start at 12 and a last touch at recording frame 100,
        // frame 112 plays that touch and the loop ends after it.
        if (recordingStart && f >= *recordingStart + playback->LastFrame()) break;
        if (!recordingStart && f >= SimulationOptions::kRecordingWait) {
          return Fail(options.recording.string() + ": no recording began in the first " +
                      std::to_string(SimulationOptions::kRecordingWait) +
                      " frames to line it up with; give --recording-start");
        }
      } else if (f >= frames) {
        break;
      }
      // From here f is the frame about to be played, so the first is 1.
      ++f;
      if (debugLog) debugLog->SetFrame(f);
      if (script) {
        // Asked for frame by frame, because the camera passed in can have moved since the last
        // one.
        auto scripted = script->TouchesAt(f, engine::Camera::Main());
        if (!scripted) return Fail(options.script.string() + ": " + scripted.ErrorMessage());
        touches.SetNextFrameTouches(std::move(scripted).Value());
      } else if (playback) {
        std::vector<engine::Touch> recorded;
        // The recorder's first tick comes in the frame after the start: with a start at 12, frame
        // 12 gets no touches and frame 13 gets recording frame 1.
        if (recordingStart && f > *recordingStart)
          recorded = playback->TouchesAt(f - *recordingStart);
        touches.SetNextFrameTouches(std::move(recorded));
      } else if (options.touchSource) {
        touches.SetNextFrameTouches(options.touchSource(world, f));
      }
      world.Step();

      // Checked after each step, so a scene that fails to load in a later frame also ends the run.
      if (auto loaded = booted->LoadStatus(); !loaded) {
        return Fail("scene '" + booted->sceneName + "': " + loaded.ErrorMessage());
      }
      if (watch.BeganThisFrame()) {
        if (!summary.recordingBegan) summary.recordingBegan = f;
        // Only the first recording lines up the playback; later ones are logged but do not move
        // it.
        if (playback && !recordingStart) recordingStart = f;
        log.Write(f, "record_begin", EventLog::Fields::object());
      }
      if (options.traceCars) log.Write(f, "cars", EventLog::Fields{{"cars", CarSnapshot(world)}});
      if (options.afterFrame) options.afterFrame(world, f);
      // A log that cannot be written is no run.
      if (log.Failure()) return Fail(*log.Failure());
    }
    // Reached without a start only when --frames was given; otherwise the loop waits or fails by
    // itself.
    if (playback && !recordingStart) {
      return Fail(options.recording.string() + ": not played: no recording began in the " +
                  std::to_string(f) + " frames run; give --recording-start");
    }

    // The stage still recording keeps its recording, as leaving it would; a replay run
    // never writes one.
    game::InputUtility* input = game::InputUtility::Get();
    if (!playback && input && input->IsRecording()) {
      const int stage = StageNumber(world);
      const fs::path path = game::InputUtility::ReplayFilePath(stage);
      // Taken before EndRecord to tell a new file from an old one: no stamp before and one after,
      // or two different stamps, means it was written.
      const auto before = FileStamp(path);
      input->EndRecord(stage);
      // A file left by an earlier run does not count: it is replaced when written.
      const auto after = FileStamp(path);
      const bool written = after && after != before;
      // A scratch folder is removed with the run, so its recording is not reported as kept.
      const bool kept = written && !(*dataDir)->IsScratch();
      if (kept) summary.savedRecording = path;
      EventLog::Fields saved{{"stage", stage}, {"kept", kept}};
      if (kept) saved["path"] = path.string();
      log.Write(f, "recording", saved);
    }

    // Gathered while the world still exists and written after it is gone.
    finalFields = EventLog::Fields{
        {"frames", f}, {"scene", world.ActiveScene().Name()}, {"cars", CarSnapshot(world)}};
  }
  // Saved before the last record, so that a failure to save is logged.
  installedPrefs.reset();
  summary.frames = f;
  log.Write(f, "final", finalFields);
  if (log.Failure()) return Fail(*log.Failure());
  // Lines may still be buffered; log.Finish tells whether they got out.
  return summary;
}

}  // namespace app
