// A stage played from a touch script records its touches; played again from that
// recording it must move every car the same way, frame for frame.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/simulate/CarSnapshot.h"
#include "app/simulate/Simulation.h"
#include "engine/core/Log.h"
#include "support/TempDirectory.h"
#include "tests/app/simulate/CouplingStage.h"

namespace app {
namespace {

using nlohmann::ordered_json;
using simulate_test::kCouplingScene;

constexpr int kFrames = 45;

// The cars after every frame of a run.
using Snapshots = std::map<int, ordered_json>;

SimulationOptions Traced(Snapshots& snapshots) {
  SimulationOptions options;
  options.scene = kCouplingScene;
  options.frames = kFrames;
  options.afterFrame = [&snapshots](engine::World& world, int frame) {
    snapshots[frame] = CarSnapshot(world);
  };
  return options;
}

TEST(ReplayDeterminismTest, ARecordedDragReplaysToTheSameCarPositionsEveryFrame) {
  engine::ScopedLogCapture quiet;  // the puzzle mode misses its windows here
  test::TempDirectory temp("replay-determinism");

  Snapshots live;
  SimulationOptions record = Traced(live);
  record.script = simulate_test::WriteText(temp / "drag.json", simulate_test::kDragHeadOntoCar);
  record.dataDir = temp / "data";
  const auto recorded = simulate_test::RunLogged(record);
  ASSERT_TRUE(recorded.summary.Ok()) << recorded.summary.ErrorMessage();
  // The stage's game mode recorded the run into the data directory.
  ASSERT_TRUE(recorded.summary->savedRecording.has_value());
  EXPECT_EQ(recorded.summary->savedRecording->filename(), "Replay000102.dat");

  Snapshots replayed;
  SimulationOptions replay = Traced(replayed);
  replay.recording = *recorded.summary->savedRecording;
  replay.dataDir = temp / "replay-data";
  const auto played = simulate_test::RunLogged(replay);
  ASSERT_TRUE(played.summary.Ok()) << played.summary.ErrorMessage();

  ASSERT_EQ(live.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(replayed.size(), live.size());
  for (int frame = 1; frame <= kFrames; ++frame) {
    // Names, exact positions, states and chains.
    ASSERT_EQ(replayed.at(frame).dump(), live.at(frame).dump()) << "frame " << frame;
  }

  // The run was worth comparing: the head moved, and the two cars ended coupled.
  const ordered_json& first = live.at(1);
  const ordered_json& last = live.at(kFrames);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_GT(last[0]["position"][0].get<double>(), first[0]["position"][0].get<double>() + 2.0);
  EXPECT_EQ(last[0]["chain"].size(), 2u);
  EXPECT_GE(played.Find("couple", {{"car", "TrainRed_Head"}}), 0);
}

}  // namespace
}  // namespace app
