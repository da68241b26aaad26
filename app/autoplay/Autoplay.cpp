/*
 * Plays the game through in a world of its own. Each pass of the loop in RunAutoplay either steps
 * one frame with the touches ChildPlayer chose or, once per puzzle scene, hands over to
 * PuzzleSolver. The same checks follow each pass: failed load, logged error, change of scene, end
 * of the game, blocked child, standstill. SceneWatch supplies the scene records and the frame of
 * the last event, ErrorWatch the first error. The guards for the log sink and the game modes'
 * static state undo their work on every way out.
 */
#include "app/autoplay/Autoplay.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "app/GameBoot.h"
#include "app/autoplay/ChildPlayer.h"
#include "app/simulate/RunDataDirectory.h"
#include "app/solver/PuzzleSolver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/Storage.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/GameModePuzzle.h"
#include "game/ui/UISystem.h"

namespace app {
namespace {

using engine::Fail;

constexpr const char* kTitle = "Title";
constexpr const char* kEpilogue = "Epilogue";

// The first error the game logs while it lives; the rest of the debug log is dropped.
class ErrorWatch {
 public:
  ErrorWatch()
      : previous_(engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
          // Later errors do not replace the first, which is the one that ends the run.
          if (level == engine::LogLevel::Error && !first_) first_ = std::string(message);
        })) {}
  ~ErrorWatch() { engine::Log::SetSink(std::move(previous_)); }
  ErrorWatch(const ErrorWatch&) = delete;
  ErrorWatch& operator=(const ErrorWatch&) = delete;

  const std::optional<std::string>& First() const { return first_; }

 private:
  // Declared ahead of previous_, whose initialiser installs the sink: the sink writes here, so
  // this member must exist by then.
  std::optional<std::string> first_;
  engine::Log::Sink previous_;
};

// The static state of the game modes, fresh for the run and left fresh after it.
class FreshGameState {
 public:
  // Static state outlives the World, so without the reset a second run in the same process would
  // begin with what the first one left.
  FreshGameState() { game::GameModeBase::ResetStaticState(); }
  ~FreshGameState() { game::GameModeBase::ResetStaticState(); }
  FreshGameState(const FreshGameState&) = delete;
  FreshGameState& operator=(const FreshGameState&) = delete;
};

// A missing or unfinished UISystem counts as covered, so callers keep waiting rather than act too
// early.
bool ScreenUncovered() {
  const game::UISystem* ui = game::UISystem::Get();
  return ui && ui->IsSetuped() && ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
}

// Whether the build list holds the stage scene of `stageNo`.
bool StageIsBuilt(const engine::SceneManager& scenes, int stageNo) {
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry* entry = scenes.GetBuildEntry(i);
    if (entry && entry->IsStage() && game::GameModeBase::StageNoOfName(entry->name) == stageNo) {
      return true;
    }
  }
  return false;
}

// Back on the title after the epilogue, the game is played through unless the progress
// names a stage that follows (story 8 after the first ending).
bool MoreToPlay(const engine::SceneManager& scenes) {
  // Without a recorded "LastStage" the default of -1 gives false, whatever "NextStage" says.
  const auto& prefs = engine::Preferences::Instance();
  return prefs.GetInt("LastStage", -1) >= 0 && StageIsBuilt(scenes, prefs.GetInt("NextStage", 0));
}

// Keeps the scene being played and the frame of the last thing that happened.
class SceneWatch {
 public:
  explicit SceneWatch(engine::World& world) : world_(world) {
    auto& scenes = world.Service<engine::SceneManager>();
    // Only additive scenes are noted as windows; a main scene is picked up by Changed. Either kind
    // counts as an event and restarts the standstill count.
    loaded_ = scenes.AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode mode) {
      lastEvent_ = world_.GetTime().frameCount;
      if (mode == engine::LoadSceneMode::Additive && current_) {
        current_->windows.push_back(scene.Name());
      }
    });
    unloaded_ = scenes.AddSceneUnloaded(
        [this](const std::string&) { lastEvent_ = world_.GetTime().frameCount; });
  }
  // Both callbacks hold `this`, so they must be gone before the watch is. It needs its world here,
  // so the world has to outlive it.
  ~SceneWatch() {
    auto& scenes = world_.Service<engine::SceneManager>();
    scenes.RemoveSceneLoaded(loaded_);
    scenes.RemoveSceneUnloaded(unloaded_);
  }
  SceneWatch(const SceneWatch&) = delete;
  SceneWatch& operator=(const SceneWatch&) = delete;

  // After a frame: true when another main scene has become the active one; the one left
  // is then in `left`.
  bool Changed(std::optional<AutoplayScene>& left) {
    // Compares handles, not names, so the same scene loaded anew counts as a change and gets a
    // record of its own.
    const engine::Scene& active = world_.ActiveScene();
    if (current_ && active.Handle() == handle_) return false;
    left.reset();
    // The first scene was asked for before the first frame and loaded in it.
    const bool first = !current_;
    // Closed before current_ and the start values are overwritten, since the counts come from
    // them. A scene begun at frame 100 and left at frame 512 is told with 412 frames.
    if (current_) left = Close();
    current_ = AutoplayScene{};
    current_->name = active.Name();
    handle_ = active.Handle();
    startFrame_ = first ? 0 : world_.GetTime().frameCount;
    startTime_ = first ? 0.0 : world_.GetTime().time;
    lastEvent_ = startFrame_;
    return true;
  }
  // The scene being played, its frames counted up to now.
  AutoplayScene Close() const {
    // Works on a copy, so the scene can be told while it is still being played.
    AutoplayScene scene = *current_;
    scene.frames = static_cast<int>(world_.GetTime().frameCount - startFrame_);
    scene.seconds = world_.GetTime().time - startTime_;
    return scene;
  }
  AutoplayScene& Current() { return *current_; }
  std::int64_t FramesWithoutEvent() const { return world_.GetTime().frameCount - lastEvent_; }
  void NoteEvent() { lastEvent_ = world_.GetTime().frameCount; }

 private:
  engine::World& world_;
  std::optional<AutoplayScene> current_;
  int handle_ = -1;
  std::int64_t startFrame_ = 0;
  double startTime_ = 0.0;
  std::int64_t lastEvent_ = 0;
  engine::SceneManager::CallbackId loaded_ = 0;
  engine::SceneManager::CallbackId unloaded_ = 0;
};

}  // namespace

std::string FormatAutoplayScene(const AutoplayScene& scene) {
  char head[128];
  // A name too long for the buffer is cut off by snprintf rather than written past its end.
  std::snprintf(head, sizeof head, "%-16s %7d frames %8.1f s", scene.name.c_str(), scene.frames,
                scene.seconds);
  std::string line = head;
  // -1 leaves the drags out, while a puzzle solved with none still shows "0 drags".
  if (scene.drags >= 0) {
    line += "  " + std::to_string(scene.drags) + (scene.drags == 1 ? " drag" : " drags");
  }
  if (!scene.windows.empty()) {
    line += "  (";
    for (size_t i = 0; i < scene.windows.size(); ++i) {
      line += (i ? ", " : "") + scene.windows[i];
    }
    line += ")";
  }
  return line;
}

engine::Result<AutoplayReport> RunAutoplay(
    const AutoplayOptions& options, const std::function<void(const AutoplayScene&)>& onScene) {
  if (options.size.x <= 0 || options.size.y <= 0) return Fail("--size must be positive");
  if (options.stuckFrames <= 0) return Fail("the frames a scene may stand still must be positive");
  // The order of these locals matters, as they are destroyed in reverse: the world goes first,
  // while the error watch, the preferences and the data directory still exist.
  auto dataDir = RunDataDirectory::Open(options.dataDir);
  if (!dataDir) return Fail(dataDir.ErrorMessage());
  RunPreferences prefs(std::make_unique<engine::Preferences>(engine::Storage::Instance(),
                                                             engine::Preferences::kFileName));
  FreshGameState fresh;
  ErrorWatch errors;

  AutoplayReport report;
  auto tell = [&](const AutoplayScene& scene) {
    report.scenes.push_back(scene);
    if (onScene) onScene(scene);
  };

  engine::World world;
  world.Service<engine::Screen>().SetSize(options.size.x, options.size.y);
  BootOptions boot;
  boot.contentDir = options.contentRoot;
  boot.dataDir = (*dataDir)->Path();
  boot.scene = options.from;
  auto booted = BootGame(world, boot);
  if (!booted) return Fail(booted.ErrorMessage());
  if (booted->demo) return Fail("the demo scene is no part of the game to play");

  auto& scenes = world.Service<engine::SceneManager>();
  auto& touches = world.Service<engine::TouchDevice>();
  // Made after the boot yet in time for the first scene, which loads only in the first Step below.
  SceneWatch watch(world);
  ChildPlayer child(world);
  bool solved = false;
  bool afterEpilogue = false;
  std::optional<AutoplayScene> left;

  // Ends the run with the scene being played told, and what went wrong.
  auto stop = [&](const std::string& why) -> engine::Result<AutoplayReport> {
    tell(watch.Close());
    const auto frame = world.GetTime().frameCount;
    return Fail(watch.Current().name + ", frame " + std::to_string(frame) + ": " + why);
  };

  for (;;) {
    if (world.GetTime().frameCount >= AutoplayOptions::kMaxFrames) {
      return stop("still playing after " + std::to_string(AutoplayOptions::kMaxFrames) + " frames");
    }
    // The puzzle's game mode is still there after the clear, so `solved` keeps the solver from
    // starting again; from then on the child gets the frames until the scene changes.
    if (!solved && world.FindObjectOfType<game::GameModePuzzle>()) {
      solved = true;
      PuzzleSolver solver(world);
      auto cleared = solver.Solve(AutoplayOptions::kPuzzleFrames);
      // Checked before the solver's own result, so an error in the game is reported rather than
      // the failed solve it may have caused.
      if (errors.First()) return stop("the game logged an error: " + *errors.First());
      if (!cleared) return stop("the solver could not clear the puzzle: " + cleared.ErrorMessage());
      // Changed has not run since the solve, so the current record is still the puzzle's.
      watch.Current().drags = cleared->drags;
      // The solver may use 7200 frames, more than the 5400 a scene may stand still by default;
      // without this a slow solve would be reported as stuck.
      watch.NoteEvent();
    } else {
      touches.SetNextFrameTouches(child.NextTouches());
      world.Step();
    }
    if (auto loaded = booted->LoadStatus(); !loaded) {
      return stop("scene '" + booted->sceneName + "': " + loaded.ErrorMessage());
    }
    if (errors.First()) return stop("the game logged an error: " + *errors.First());

    if (watch.Changed(left)) {
      if (left) tell(*left);
      child.SceneChanged();
      solved = false;
      if (watch.Current().name == kEpilogue) afterEpilogue = true;
      // Leaves the loop with the new scene barely begun; the call after the loop still tells it.
      if (!options.until.empty() && watch.Current().name == options.until) break;
    }
    if (afterEpilogue && watch.Current().name == kTitle && ScreenUncovered()) {
      if (!MoreToPlay(scenes)) break;
      // The progress names another stage, so the run goes on and needs a further epilogue before
      // it can end.
      afterEpilogue = false;
    }
    if (child.Blocked()) return stop(*child.Blocked());
    if (watch.FramesWithoutEvent() > options.stuckFrames) {
      return stop("stuck: no scene came or went for " + std::to_string(options.stuckFrames) +
                  " frames; the child was " + child.Doing());
    }
  }
  // Changed hands out a scene only when another replaces it, so the last one has to be told here.
  tell(watch.Close());
  report.frames = static_cast<int>(world.GetTime().frameCount);
  report.seconds = world.GetTime().time;
  return report;
}

}  // namespace app
