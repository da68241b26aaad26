#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/simulate/EventLog.h"
#include "app/simulate/FrameLimit.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Vector2Int.h"

namespace app {

// What `railbook simulate` runs (docs/simulate.md).
struct SimulationOptions {
  static constexpr int kDefaultFrames = 30;
  static constexpr int kMaxFrames = kMaxRunFrames;
  // The longest a recording plays without --frames: two hours of play. A longer one
  // needs --frames.
  static constexpr int kMaxRecordingFrames = 2 * 60 * 60 * 30;
  // How long a run driven by a recording waits for a recording to begin before it gives
  // up, unless told the start frame.
  static constexpr int kRecordingWait = 300;

  // A build-list name, a content path or "Demo"; empty: the build list's first scene.
  std::string scene;
  // Unset: the script's "frames", else 30 frames or up to the script's last touch; with a
  // recording, up to its last touch (refused past kMaxRecordingFrames).
  std::optional<int> frames;
  engine::Vector2Int size{1280, 720};
  std::filesystem::path script;     // touch script (JSON)
  std::filesystem::path recording;  // stored recording (.dat), instead of a script
  // The frame in which the recording began: its frame k is fed at recordingStart + k.
  // Unset: the frame in which the first recording of this run begins.
  std::optional<int> recordingStart;
  std::filesystem::path prefs;  // starting preferences, {"key": int}
  bool easy = false;
  // Where preferences and recordings are kept; empty: a scratch directory removed at the
  // end, so a simulation never touches the player's own data.
  std::filesystem::path dataDir;
  bool traceCars = false;  // a "cars" record after every frame
  // Empty: the program's content folder.
  std::filesystem::path contentRoot;

  // False: nothing listens to the world, so the log holds only the run's own records
  // (start, record_begin, recording, cars, final) and the game's event reports stay off;
  // for timing the game by itself.
  bool listen = true;
  // Without a script or a recording: the touches of frame f, worked out from the world
  // as it is just before that frame (the bench's drags follow the cars).
  std::function<std::vector<engine::Touch>(engine::World&, int frame)> touchSource;

  // Test hooks: before the game boots in the new world (components registered here can
  // be placed in the scene); and after every frame (frame = the world's frame count).
  std::function<void(engine::World&)> prepare;
  std::function<void(engine::World&, int frame)> afterFrame;
};

struct SimulationSummary {
  int frames = 0;
  // Where the recording of this run was written, if one was.
  std::optional<std::filesystem::path> savedRecording;
  // The first frame in which a recording began, if one did.
  std::optional<int> recordingBegan;
};

// Runs the simulation, writing the event log as it goes. Bad options, scripts,
// recordings and scenes are an error with a one-line message; the log then holds the
// records up to the failure. A log that cannot be written stops the run as an error.
engine::Result<SimulationSummary> RunSimulation(const SimulationOptions& options, EventLog& log);

}  // namespace app
