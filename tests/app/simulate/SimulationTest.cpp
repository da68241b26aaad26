/*
 * Runs whole headless simulations in-process and checks what comes out: the summary or error, the
 * event log and the touches seen on each frame. The fixture builds a small content tree on disk,
 * and its Run helper passes the options to RunSimulation while keeping the parsed log lines and a
 * per-frame copy of the touch device. Run clears both stores at its start, so a test that compares
 * two runs must copy the first result before starting the second. Other tests go through
 * RunSimulateCommand to check the exit code and printed text, or use the shipped content by
 * leaving the content root unset.
 */
#include "app/simulate/Simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/SimulateCommand.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/RecordingPlayback.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/input/TouchDevice.h"
#include "engine/io/Gzip.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/input/InputUtility.h"
#include "game/input/ReplayFormat.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Begins the stage's recording in its creation step, as a stage's game mode does.
class RecordOnAwake : public engine::Component {
 public:
  // Recording begins while the scene is being set up on frame 1, and a replay of this stage lines
  // up with that moment without being given a start frame. Where there is no InputUtility, nothing
  // is recorded.
  void Awake() override {
    if (game::InputUtility* input = game::InputUtility::Get()) input->BeginRecord(false);
  }
  // This name has to match both the "type" in the scene JSON and the key it is registered under in
  // StageOptions.
  std::string TypeName() const override { return "RecordOnAwake"; }
};

// Writes a preference on its first frame, as saving progress does.
class WriteOnStart : public engine::Component {
 public:
  // The tests expect this write in the log at frame 1 as key LastStage with value 101, and in the
  // saved preferences file.
  void Start() override { engine::Preferences::Instance().SetInt("LastStage", 101); }
  std::string TypeName() const override { return "WriteOnStart"; }
};

// Writes the stage's recording so far on frame 10, as leaving the stage does.
class KeepRecordingOnFrameTen : public engine::Component {
 public:
  void Update() override {
    // The test for equality makes the write happen once. A later frame does not repeat it, so
    // whatever the run keeps after frame 10 comes from the end of the run.
    if (GetWorld().GetTime().frameCount != 10) return;
    if (game::InputUtility* input = game::InputUtility::Get()) input->EndRecord(101);
  }
  std::string TypeName() const override { return "KeepRecordingOnFrameTen"; }
};

// A recording file of these frame messages.
void WriteRecording(const fs::path& file,
                    const std::vector<std::vector<game::ReplayData>>& frames) {
  // The file on disk is the raw recording encoding wrapped in gzip, with one inner vector for each
  // message.
  auto gz = engine::GzipCompress(game::EncodeRecordingRaw(false, frames));
  ASSERT_TRUE(gz.Ok());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a run opens it. Binary mode keeps the compressed bytes unchanged.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(gz->data()), static_cast<std::streamsize>(gz->size()));
}

// Reads the bytes as they are, with no newline conversion, so two reads can be compared for an
// exact match. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One complete object for a scene's "objects" array, without the array's closing bracket, so that
// a scene can end after it or add more objects behind a comma. Rotated 90 degrees about x, the
// camera looks straight down: world x runs along the screen's x and world z along its y.
constexpr const char* kCamera = R"(
  {"name": "Main Camera", "tag": "MainCamera",
   "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
   "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]})";

// Each test gets a fresh fixture object and therefore its own folder, log lines and touches. Only
// the folder outlives the object's members, which is why TearDown has to delete it.
class SimulationTest : public testing::Test {
 protected:
  // A content folder of its own: "Idle" (a camera) first in the build list, a stage that
  // records (a camera and a game mode stand-in) and a broken scene outside it.
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    dir_ =
        fs::temp_directory_path() / ("railbook-simtest-" + std::to_string(std::random_device{}()));
    // Creates "content" and "Stage" in one call. Write does not create folders, so this has to
    // come first.
    fs::create_directories(dir_ / "content" / "Stage");
    // Idle is the one entry, so it is what runs when no scene is named, and it is the name listed
    // in the unknown-scene error. The other scenes are reached by their path below the content
    // root.
    Write("content/scenes.json", R"({"scenes": [{"name": "Idle", "path": "Idle.scene.json"}]})");
    Write("content/assets.json", R"({"assets": []})");
    // The std::string on the left is needed because kCamera is a plain pointer, and two character
    // pointers cannot be added.
    Write("content/Idle.scene.json", std::string(R"({"objects": [)") + kCamera + "]}");
    Write("content/Stage/000101_Sim.scene.json", std::string(R"({"objects": [)") + kCamera + R"(,
            {"name": "GameMode", "components": [{"type": "RecordOnAwake"},
                                                {"type": "WriteOnStart"}]}]})");
    Write("content/Stage/000101_Keeps.scene.json", std::string(R"({"objects": [)") + kCamera +
                                                       R"(,
            {"name": "GameMode", "components": [{"type": "RecordOnAwake"},
                                                {"type": "KeepRecordingOnFrameTen"}]}]})");
    // "Nope" is never registered, so loading this scene has to fail with the object's name and the
    // type's name in the message.
    Write("content/Broken.scene.json",
          R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  }
  // Also removes what the runs wrote, such as data directories and logs. A symbolic link is
  // removed itself, not followed.
  void TearDown() override { fs::remove_all(dir_); }

  // A run of "Stage/000101_Sim.scene.json" on a 1000 x 500 screen (the camera shows 50
  // pixels per world unit, the origin in the middle).
  SimulationOptions StageOptions() {
    SimulationOptions options;
    options.contentRoot = dir_ / "content";
    options.scene = "Stage/000101_Sim.scene.json";
    options.size = {1000, 500};
    // The three test components are known to the world only through this hook. Without it the
    // stage's scene would fail to load for an unknown component type, just as the broken scene
    // does.
    options.prepare = [](engine::World& world) {
      auto& registry = world.Service<engine::ComponentRegistry>();
      registry.Register<RecordOnAwake>("RecordOnAwake");
      registry.Register<WriteOnStart>("WriteOnStart");
      registry.Register<KeepRecordingOnFrameTen>("KeepRecordingOnFrameTen");
    };
    return options;
  }

  // A run of the stage for `frames` frames in a data directory that holds these
  // preferences.
  SimulationOptions WithStoredPreferences(const std::string& text, int frames) {
    // The data directory is not part of SetUp, and writing the preferences into a missing folder
    // would silently produce no file.
    fs::create_directories(dir_ / "data");
    Write("data/preferences.json", text);
    SimulationOptions options = StageOptions();
    options.frames = frames;
    options.dataDir = dir_ / "data";
    return options;
  }

  // Writes text under the test's folder and returns the full path, ready to use as an option. The
  // parent folder must already exist. The temporary stream closes at the end of its statement, so
  // the text is on disk when the path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs and keeps every line of the log and every frame's touches.
  engine::Result<SimulationSummary> Run(SimulationOptions options) {
    // Lines and touches of an earlier run in the same test are dropped here, so counts and frame
    // lookups refer to the latest run alone.
    lines_.clear();
    touches_.clear();
    // The hook a test has set is copied into the lambda before the assignment replaces it, and is
    // called after the touches are taken. Tests can therefore set afterFrame as usual and still
    // get their touches recorded. Since options is a by-value parameter, the caller's copy is not
    // wrapped and can be passed to Run again.
    options.afterFrame = [this, also = options.afterFrame](engine::World& world, int frame) {
      // A frame without touches still gets an entry, an empty vector, so at(frame) works for each
      // frame that ran and throws for one that did not.
      touches_[frame] = world.Service<engine::TouchDevice>().Touches();
      if (also) also(world, frame);
    };
    // Each line has to be a complete JSON document by itself; parse throws on anything else, which
    // fails the test.
    EventLog log([this](std::string_view line) { lines_.push_back(nlohmann::json::parse(line)); });
    return RunSimulation(options, log);
  }

  // The verb as the command line runs it, with what it printed.
  struct VerbRun {
    // Starts at 0, the success code, and is overwritten by the command's return value.
    int code = 0;
    std::string out;
    std::string err;
  };
  // Three frames of the first scene from `script`, the log in log.jsonl.
  SimulateArguments ScriptArguments(const fs::path& script) const {
    // The fields hold text as typed on a command line, so the frame count is the string "3" and is
    // parsed by the command itself.
    SimulateArguments arguments;
    arguments.script = script.string();
    arguments.frames = "3";
    arguments.log = (dir_ / "log.jsonl").string();
    return arguments;
  }
  // Runs the command inside the test process with both output streams redirected. Each capture
  // must be fetched before the next one of that stream starts, so calls to this helper cannot be
  // nested.
  static VerbRun RunVerb(const SimulateArguments& arguments) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    VerbRun run;
    run.code = RunSimulateCommand(arguments);
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
  }

  // Returns copies in log order, so index 0 is the earliest such event. The lookup is on a const
  // object, where a missing key is not allowed: each log line must carry a "type".
  std::vector<nlohmann::json> OfType(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines_) {
      if (line["type"] == type) out.push_back(line);
    }
    return out;
  }

  engine::ScopedLogCapture quiet_;  // the shipped content's own complaints
  fs::path dir_;
  // The parsed log of the latest Run, in the order written: the start record first and, if the run
  // succeeded, the final record last.
  std::vector<nlohmann::json> lines_;
  // Keyed by the run's frame number, which counts from 1.
  std::map<int, std::vector<engine::Touch>> touches_;
};

// Covers the round trip from scripted gestures through the saved recording and back to touches.
// The script mixes world points, fractional screen points and overlapping fingers, so finger
// order, phases and exact positions all have to survive the file format.
TEST_F(SimulationTest, ARecordingMadeInSimulateReplaysTheSameTouchesFrameForFrame) {
  const fs::path script = Write("play.json", R"({"gestures": [
      {"type": "drag", "frame": 3, "finger": 0, "from": {"world": [-2, 0, 0]},
       "to": {"world": [3, 0, 1]}, "frames": 8, "hold": 2},
      {"type": "tap", "frame": 6, "finger": 1, "at": {"screen": [10.25, 20.75]}},
      {"type": "flick", "frame": 16, "finger": 3, "from": {"screen": [600, 100]},
       "to": {"screen": [900, 120]}}]})");
  SimulationOptions record = StageOptions();
  record.script = script;
  record.frames = 24;
  // The recording is kept because there is a data directory; without one the run reports it as not
  // kept.
  record.dataDir = dir_ / "data";
  auto recorded = Run(record);
  ASSERT_TRUE(recorded.Ok()) << recorded.ErrorMessage();
  ASSERT_TRUE(recorded->savedRecording.has_value());
  EXPECT_EQ(recorded->savedRecording->filename(), "Replay000101.dat");
  // RecordOnAwake runs on frame 1, and the replay below relies on the same moment to line itself
  // up, as it sets no start frame.
  EXPECT_EQ(recorded->recordingBegan, 1);
  // A copy, since the second Run clears touches_.
  const auto live = touches_;
  ASSERT_EQ(OfType("record_begin").size(), 1u);
  const auto saved = OfType("recording");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["stage"], 101);
  EXPECT_EQ(saved[0]["kept"], true);

  SimulationOptions replay = StageOptions();
  replay.recording = *recorded->savedRecording;
  replay.frames = 24;
  // A separate directory, so the replay starts without the preferences the first run saved.
  replay.dataDir = dir_ / "replay-data";
  auto replayed = Run(replay);
  ASSERT_TRUE(replayed.Ok()) << replayed.ErrorMessage();
  EXPECT_FALSE(replayed->savedRecording.has_value());  // a replay never writes one

  int touched = 0;
  for (int frame = 1; frame <= 24; ++frame) {
    const auto& a = live.at(frame);
    const auto& b = touches_.at(frame);
    ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].fingerId, b[i].fingerId) << "frame " << frame;
      EXPECT_EQ(a[i].phase, b[i].phase) << "frame " << frame;
      // Exact equality is intended: a replay that is off by a rounding step could hit something
      // different from the live run.
      EXPECT_EQ(a[i].position, b[i].position) << "frame " << frame;
    }
    touched += static_cast<int>(a.size());
  }
  // 19 samples in total. Without this count the loop would also pass if neither run had produced a
  // touch.
  EXPECT_EQ(touched, 11 + 2 + 6);  // the drag, the tap and the flick, every sample
}

// The two taps lie on either side of frame 10, so a recording written on that frame holds the
// first tap and lacks the second. If the replay wrote its partial recording over the played file,
// the bytes would differ.
TEST_F(SimulationTest, AReplayedStageThatKeepsItsRecordingNeverReplacesTheFilePlayed) {
  // The stage writes its recording on frame 10 and the run keeps the whole of it at the end.
  SimulationOptions record = StageOptions();
  record.scene = "Stage/000101_Keeps.scene.json";
  record.script = Write("taps.json", R"({"gestures": [
      {"type": "tap", "frame": 3, "at": {"screen": [10, 20]}},
      {"type": "tap", "frame": 15, "at": {"screen": [30, 40]}}]})");
  record.frames = 20;
  record.dataDir = dir_ / "data";
  auto recorded = Run(record);
  ASSERT_TRUE(recorded.Ok()) << recorded.ErrorMessage();
  ASSERT_TRUE(recorded->savedRecording.has_value());
  const fs::path played = *recorded->savedRecording;
  // Taken before the replay, because the replay runs in the directory where this file lives.
  const std::string before = ReadAll(played);

  // Played back from the same data directory, the stage writes on frame 10 again.
  SimulationOptions replay = StageOptions();
  replay.scene = record.scene;
  replay.recording = played;
  replay.dataDir = record.dataDir;
  auto replayed = Run(replay);
  ASSERT_TRUE(replayed.Ok()) << replayed.ErrorMessage();
  // Compared as a bool so that a mismatch prints the short message instead of two blocks of binary
  // data.
  EXPECT_TRUE(ReadAll(played) == before) << "the recording played was replaced";
  EXPECT_TRUE(OfType("recording").empty());
}

TEST_F(SimulationTest, ARecordingWhoseFramesDropIsCappedByFramesAndRefusedWithout) {
  // A number that does not go forward reads as one more turn of the 16-bit counter: 401
  // messages of frame 5 reach frame 400 * 65536 + 5.
  const std::vector<std::vector<game::ReplayData>> frames(401, {{5, 0, 1, 1.0f, 1.0f}});
  const fs::path file = dir_ / "drops.dat";
  WriteRecording(file, frames);

  // No frame count is set, so the length would have to come from the recording, and its last touch
  // lies far beyond the limit of 216000.
  SimulationOptions options = StageOptions();
  options.recording = file;
  auto refused = Run(options);
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.ErrorMessage().find("drops.dat: its last touch is at recording frame 26214405, "
                                        "past the 216000 frames a recording plays by itself; "
                                        "give --frames"),
            std::string::npos)
      << refused.ErrorMessage();

  // An explicit count takes the place of the recording's own length, so the same file now plays
  // and the run ends after 12 frames.
  options.frames = 12;
  auto capped = Run(options);
  ASSERT_TRUE(capped.Ok()) << capped.ErrorMessage();
  EXPECT_EQ(capped->frames, 12);
}

TEST_F(SimulationTest, ARecordingCanBeLinedUpByHandWhenNothingRecords) {
  // Recording frame 1: finger 0 lands; frame 2: it lifts. Nothing records in "Idle", so
  // the start frame is given.
  const std::vector<std::vector<game::ReplayData>> frames = {{{1, 0, 0, 5.0f, 6.0f}},
                                                             {{2, 0, 3, 5.0f, 6.0f}}};
  auto gz = engine::GzipCompress(game::EncodeRecordingRaw(false, frames));
  ASSERT_TRUE(gz.Ok());
  const fs::path file = dir_ / "hand.dat";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(gz->data()), static_cast<std::streamsize>(gz->size()));
  SimulationOptions options = StageOptions();
  options.scene = "Idle";
  options.recording = file;
  // The start is added to the recording's frame numbers: frame 1 plays on run frame 1 + 3 = 4 and
  // frame 2 on run frame 5. Run frame 3 therefore still has no touch.
  options.recordingStart = 3;
  auto run = Run(options);
  ASSERT_TRUE(run.Ok()) << run.ErrorMessage();
  EXPECT_EQ(run->frames, 5);  // up to the recording's last touch
  EXPECT_TRUE(touches_.at(3).empty());
  ASSERT_EQ(touches_.at(4).size(), 1u);
  EXPECT_EQ(touches_.at(4)[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(touches_.at(4)[0].position, (engine::Vector2{5, 6}));
  ASSERT_EQ(touches_.at(5).size(), 1u);
  EXPECT_EQ(touches_.at(5)[0].phase, engine::TouchPhase::Ended);
}

// The scene is loaded during frame 1, after that frame's touches are needed, so a world point can
// be turned into a screen point from frame 2 on.
TEST_F(SimulationTest, WorldPointsNeedTheSceneCameraWhichComesWithTheFirstFrame) {
  SimulationOptions options = StageOptions();
  options.script = Write("early.json", R"({"gestures": [
      {"type": "tap", "frame": 1, "at": {"world": [0, 0, 0]}}]})");
  auto early = Run(options);
  ASSERT_FALSE(early.Ok());
  EXPECT_NE(early.ErrorMessage().find(
                "gestures[0].at: a world point needs a main camera, and there is none at frame 1"),
            std::string::npos)
      << early.ErrorMessage();

  options.script = Write("late.json", R"({"gestures": [
      {"type": "tap", "frame": 2, "at": {"world": [1, 0, -1]}}]})");
  auto late = Run(options);
  ASSERT_TRUE(late.Ok()) << late.ErrorMessage();
  ASSERT_EQ(touches_.at(2).size(), 1u);
  // World (1, 0, -1) at 50 pixels per unit from the middle (500, 250): x is 500 + 50 = 550, and z
  // = -1 gives y = 250 - 50 = 200.
  EXPECT_NEAR(touches_.at(2)[0].position.x, 550, 1e-3);
  EXPECT_NEAR(touches_.at(2)[0].position.y, 200, 1e-3);
  EXPECT_EQ(late->frames, 30);  // no "frames": the default length
}

TEST_F(SimulationTest, TheLogTellsTheSceneLoadThePreferenceWriteAndEndsWithTheFinalRecord) {
  SimulationOptions options = StageOptions();
  options.frames = 3;
  // Starting values show up in the start record and are not logged as writes, which is why a
  // single "pref" event is expected below.
  options.prefs = Write("prefs.json", R"({"Agreement": 1})");
  auto run = Run(options);
  ASSERT_TRUE(run.Ok()) << run.ErrorMessage();
  ASSERT_FALSE(lines_.empty());
  EXPECT_EQ(lines_.front()["type"], "start");
  EXPECT_EQ(lines_.front()["prefs"], (nlohmann::json{{"Agreement", 1}}));
  const auto loads = OfType("scene_load");
  ASSERT_EQ(loads.size(), 1u);
  // The whole line can be compared as text because nlohmann::json keeps object keys sorted, so
  // dump gives the same order each time.
  EXPECT_EQ(
      loads[0].dump(),
      R"({"frame":1,"mode":"single","path":"Stage/000101_Sim.scene.json","scene":"000101_Sim","type":"scene_load"})");
  const auto writes = OfType("pref");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].dump(),
            R"({"frame":1,"key":"LastStage","op":"set","type":"pref","value":101})");
  EXPECT_EQ(lines_.back()["type"], "final");
  EXPECT_EQ(lines_.back()["frames"], 3);
  EXPECT_EQ(lines_.back()["scene"], "000101_Sim");
  EXPECT_TRUE(lines_.back()["cars"].is_array());
}

// The stored "Old" must vanish, which shows that the starting values replace the stored set and
// are not merged into it. The saved file then holds the starting value plus the stage's own write.
TEST_F(SimulationTest, StartingPreferencesReplaceThoseOfTheDataDirectoryWhichKeepsTheWrites) {
  SimulationOptions options = WithStoredPreferences("{\n  \"Old\": 5\n}\n", 2);
  options.prefs = Write("prefs.json", R"({"Agreement": 1})");
  ASSERT_TRUE(Run(options).Ok());
  auto values = engine::Preferences::Parse(ReadAll(options.dataDir / "preferences.json"));
  ASSERT_TRUE(values.Ok()) << values.ErrorMessage();
  EXPECT_EQ(*values,
            (std::map<std::string, int, std::less<>>{{"Agreement", 1}, {"LastStage", 101}}));
}

TEST_F(SimulationTest, PreferenceWarningsOfReadingAndOfSavingAreLogged) {
  SimulationOptions options = WithStoredPreferences("{ not json", 3);
  // The data directory becomes a file during the run, so the last save fails.
  options.afterFrame = [data = options.dataDir](engine::World&, int frame) {
    if (frame != 2) return;
    fs::remove_all(data);
    std::ofstream(data) << "in the way";
  };
  auto run = Run(options);
  ASSERT_TRUE(run.Ok()) << run.ErrorMessage();
  // Guards the indexing below, which needs a start record, the reading warning and the records at
  // the end.
  ASSERT_GE(lines_.size(), 3u);
  EXPECT_EQ(lines_[0]["type"], "start");
  // Read before the run begins: the first record after the start.
  EXPECT_EQ(lines_[1]["type"], "log");
  // Frame 0 marks something logged before the first frame.
  EXPECT_EQ(lines_[1]["frame"], 0);
  EXPECT_EQ(lines_[1]["level"], "warning");
  EXPECT_NE(lines_[1]["message"].get<std::string>().find("preferences.json"), std::string::npos)
      << lines_[1];
  // Saved after the last frame, before the last record.
  const nlohmann::json& saved = lines_[lines_.size() - 2];
  EXPECT_EQ(saved["type"], "log");
  EXPECT_EQ(saved["frame"], 3);
  EXPECT_NE(saved["message"].get<std::string>().find("preferences not saved"), std::string::npos)
      << saved;
  EXPECT_EQ(lines_.back()["type"], "final");
}

// The stage still records and the event is still logged, but with "kept" false and no path in the
// summary.
TEST_F(SimulationTest, WithoutADataDirectoryNothingOfTheRunIsKept) {
  SimulationOptions options = StageOptions();
  options.frames = 2;
  auto run = Run(options);
  ASSERT_TRUE(run.Ok()) << run.ErrorMessage();
  EXPECT_FALSE(run->savedRecording.has_value());
  const auto saved = OfType("recording");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["kept"], false);
}

// One way to make a run fail. The change is a function because the test's folder does not exist
// until SetUp, so a case can create its files or name its paths only when the test runs.
struct BadRun {
  const char* name;
  std::function<void(SimulationOptions&, const fs::path& dir)> change;
  const char* message;  // a part of the error
};

// Found by GoogleTest through the argument's namespace; it shows the case's name where a dump of
// the struct's bytes would otherwise appear.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class SimulationErrorTest : public SimulationTest, public testing::WithParamInterface<BadRun> {};

TEST_P(SimulationErrorTest, FailsWithAMessage) {
  SimulationOptions options = StageOptions();
  // Starts from options that work and applies the one change, so the error can be put down to that
  // change.
  GetParam().change(options, dir_);
  auto run = Run(options);
  ASSERT_FALSE(run.Ok());
  EXPECT_NE(run.ErrorMessage().find(GetParam().message), std::string::npos) << run.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulationErrorTest,
    testing::Values(
        BadRun{"UnknownScene", [](auto& o, auto&) { o.scene = "Nowhere"; },
               "no scene 'Nowhere': the build list has Idle"},
        BadRun{"BrokenScene", [](auto& o, auto&) { o.scene = "Broken.scene.json"; },
               "Broken.scene.json: object 'X': unknown component type 'Nope'"},
        BadRun{"MissingScript", [](auto& o, auto& dir) { o.script = dir / "none.json"; },
               "none.json"},
        BadRun{"ScriptAndRecording",
               [](auto& o, auto& dir) {
                 // Neither file exists. The expected message shows that the conflict is reported
                 // ahead of any complaint about a missing file.
                 o.script = dir / "a.json";
                 o.recording = dir / "b.dat";
               },
               "give either --script or --recording, not both"},
        BadRun{"ScriptAndTouchSource",
               [](auto& o, auto& dir) {
                 o.script = dir / "a.json";
                 o.touchSource = [](engine::World&, int) { return std::vector<engine::Touch>{}; };
               },
               "touches come from a script, a recording or a source, only one of them"},
        BadRun{"NotARecording",
               [](auto& o, auto& dir) {
                 // Five plain characters are not gzip data. The expected text checks just that the
                 // error starts with the file's name, not the wording after it.
                 std::ofstream(dir / "x.dat") << "hello";
                 o.recording = dir / "x.dat";
               },
               "x.dat: "},
        BadRun{"BadPrefs",
               [](auto& o, auto& dir) {
                 // Preference values here are whole numbers, so a string value has to be refused.
                 std::ofstream(dir / "p.json") << R"({"a": "one"})";
                 o.prefs = dir / "p.json";
               },
               "--prefs "},
        BadRun{"RecordingThatNeverLinesUp",
               [](auto& o, auto& dir) {
                 // A valid recording without any messages, so the failure comes from the lining up
                 // and not from the file's contents.
                 const auto raw = game::EncodeRecordingRaw(false, {});
                 auto gz = engine::GzipCompress(raw);
                 std::ofstream(dir / "r.dat", std::ios::binary)
                     .write(reinterpret_cast<const char*>(gz->data()),
                            static_cast<std::streamsize>(gz->size()));
                 o.recording = dir / "r.dat";
                 o.scene.clear();  // "Idle": nothing records there
                 o.frames = 5;
               },
               "not played: no recording began in the 5 frames run; give --recording-start"}),
    [](const testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

TEST_F(SimulationTest, TheVerbExitsWithOneAndAOneLineMessageOnABadScript) {
  // The first gesture is valid and the second has one screen coordinate where two are needed, so
  // the message must point at index 1, counted from 0.
  const fs::path script = Write("bad.json", R"({"gestures": [{"type": "tap", "frame": 1,
      "at": {"screen": [1, 1]}}, {"type": "drag", "frame": 2, "from": {"screen": [1]},
      "to": {"screen": [2, 2]}}]})");
  const VerbRun run = RunVerb(ScriptArguments(script));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(
      run.err.find("railbook simulate: " + script.string() +
                   ": gestures[1].from: expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}\n"),
      std::string::npos)
      << run.err;
}

TEST_F(SimulationTest, TheVerbRefusesALogThatIsOneOfItsInputsAndLeavesTheInputAlone) {
  const fs::path script = Write("taps.json", R"({"gestures": [
      {"type": "tap", "frame": 3, "at": {"screen": [10, 20]}}]})");
  // The log path differs from the script path as text but leads to the same file, so the check has
  // to compare the files themselves and not their names.
  fs::create_symlink(script, dir_ / "log.jsonl");
  const SimulateArguments arguments = ScriptArguments(script);
  const VerbRun run = RunVerb(arguments);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "railbook simulate: --log " + arguments.log + " is the file of --script (" +
                         arguments.script + "): writing it would destroy the input\n");
  // Opening the log for writing would have emptied the script through the link, so the gesture
  // still being there shows that the refusal came first.
  EXPECT_NE(ReadAll(script).find("\"tap\""), std::string::npos);
}

TEST_F(SimulationTest, TheVerbFailsWhenItsLogCannotBeWritten) {
  // On Linux this device accepts being opened and fails writes with "No space left on device",
  // which gives a dependable write error. Systems without it skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  SimulateArguments arguments;
  arguments.frames = "2";
  arguments.log = "/dev/full";
  const VerbRun run = RunVerb(arguments);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "railbook simulate: cannot write the event log to /dev/full: No space left on "
            "device\n");
  EXPECT_EQ(run.out, "");  // no success summary
}

TEST_F(SimulationTest, ARunStopsAtTheFrameItsLogFails) {
  int written = 0;
  EventLog log(
      [&written](std::string_view line) -> engine::Status {
        // The comma after the 2 keeps frames 20 to 29 from matching. Lines of the start and of
        // frame 1 pass and are counted.
        if (line.find("\"frame\":2,") != std::string_view::npos) return engine::Fail("Broken pipe");
        ++written;
        return engine::Done{};
      },
      [] { return engine::Status(engine::Done{}); }, "stdout");
  SimulationOptions options = StageOptions();
  options.frames = 50;
  // Asks for the car trace, so that the log has something to write on frame 2 even when nothing
  // else happens there.
  options.traceCars = true;
  int last = 0;
  options.afterFrame = [&last](engine::World&, int frame) { last = frame; };
  auto run = RunSimulation(options, log);
  ASSERT_FALSE(run.Ok());
  EXPECT_EQ(run.ErrorMessage(), "cannot write the event log to stdout: Broken pipe");
  // The hook still ran for frame 2 and did not run for frame 3, although 50 frames were asked for.
  EXPECT_EQ(last, 2);
  EXPECT_GT(written, 0);
}

// Checks the parsing step by itself, with no simulation run. Each case leaves the other arguments
// at their defaults, so its message must come from the one bad value.
TEST_F(SimulationTest, TheVerbRefusesBadArguments) {
  struct Case {
    SimulateArguments arguments;
    std::vector<std::string> extras;
    const char* message;
  };
  std::vector<Case> cases(4);
  cases[0].arguments.frames = "ten";
  cases[0].message = "--frames 'ten': expected a whole number";
  cases[1].arguments.size = "0x10";
  cases[1].message = "--size: ";
  cases[2].arguments.recordingStart = "-1";
  cases[2].message = "--recording-start '-1'";
  cases[3].extras = {"--fast"};
  cases[3].message = "unknown argument '--fast'";
  for (const Case& c : cases) {
    auto options = ReadSimulateArguments(c.arguments, c.extras);
    ASSERT_FALSE(options.Ok()) << c.message;
    EXPECT_NE(options.ErrorMessage().find(c.message), std::string::npos) << options.ErrorMessage();
  }
}

// The parental gate's questions are random in play; a headless run asks the same ones
// every time, so that its log repeats.
TEST_F(SimulationTest, TheParentalGateAsksTheSameQuestionsInEveryRun) {
  // The option button in the top right corner, then the gate's cancel button, three times.
  const fs::path script = Write("gate.json", R"({"frames": 120, "gestures": [
      {"type": "tap", "frame": 50, "at": {"screen": [1114, 656]}},
      {"type": "tap", "frame": 60, "at": {"screen": [640, 170]}},
      {"type": "tap", "frame": 70, "at": {"screen": [1114, 656]}},
      {"type": "tap", "frame": 80, "at": {"screen": [640, 170]}},
      {"type": "tap", "frame": 90, "at": {"screen": [1114, 656]}},
      {"type": "tap", "frame": 100, "at": {"screen": [640, 170]}}]})");
  // Content root and screen size stay at their defaults: this uses the shipped title scene, and
  // the tap positions in the script depend on the default size.
  SimulationOptions options;
  options.scene = "Title";
  options.script = script;
  std::vector<std::vector<int>> asked;
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(Run(options));
    std::vector<int> questions;
    for (const auto& open : OfType("gate_open")) questions.push_back(open["question"].get<int>());
    EXPECT_EQ(OfType("gate_close").size(), 3u);
    EXPECT_TRUE(OfType("title_tap").empty());  // the gate kept the taps from the title
    asked.push_back(questions);
  }
  // Three opens are required first, since two empty lists would also compare equal. The comparison
  // then covers the order of the questions too.
  EXPECT_EQ(asked[0].size(), 3u);
  EXPECT_EQ(asked[0], asked[1]);
}

// A grown-up's way through the title as the log shows it: the gate passed, the store link
// asked for, the data reset that keeps the terms.
TEST_F(SimulationTest, TheLogShowsTheGateTheStoreLinkAndTheDataReset) {
  // Shared by both scripts so that the gate opens on the same frame in both runs. The second run
  // relies on being asked the question the first one logged.
  const std::string tapOption = R"({"type": "tap", "frame": 50, "at": {"screen": [1114, 656]}})";
  SimulationOptions options;
  options.scene = "Title";
  options.prefs = Write("prefs.json", R"({"Agreement": 1, "LastStage": 3, "NextStage": 4})");
  // Ends five frames after the tap, long enough to log the question and without answering it.
  options.script = Write("ask.json", R"({"frames": 55, "gestures": [)" + tapOption + "]}");
  ASSERT_TRUE(Run(options));
  ASSERT_EQ(OfType("gate_open").size(), 1u);
  const int answer = OfType("gate_open")[0]["question"].get<int>();

  // The same question comes again: answer it, then the review button, then the data
  // deletion window and its delete button.
  const std::string answerAt = std::to_string(325 + 210 * answer);
  options.script = Write("pass.json", R"({"frames": 120, "gestures": [)" + tapOption +
                                          R"(, {"type": "tap", "frame": 60, "at": {"screen": [)" +
                                          answerAt + R"(, 310]}},
      {"type": "tap", "frame": 70, "at": {"screen": [430, 214]}},
      {"type": "tap", "frame": 80, "at": {"screen": [850, 332]}},
      {"type": "tap", "frame": 100, "at": {"screen": [440, 95]}}]})");
  ASSERT_TRUE(Run(options));
  ASSERT_EQ(OfType("gate_close").size(), 1u);
  EXPECT_TRUE(OfType("gate_close")[0]["passed"].get<bool>());
  ASSERT_FALSE(OfType("option_menu").empty());
  EXPECT_TRUE(OfType("option_menu")[0]["open"].get<bool>());
  ASSERT_EQ(OfType("store_link").size(), 1u);
  EXPECT_EQ(OfType("store_link")[0]["url"],
            "https://play.google.com/store/apps/details?id=io.railbook.game");
  ASSERT_EQ(OfType("data_reset").size(), 1u);
  EXPECT_EQ(OfType("data_reset")[0]["agreement"], 1);
  std::vector<std::string> writes;
  for (const auto& pref : OfType("pref")) {
    // Joins operation and key, as in "set Agreement". A delete_all event has no key, so it stands
    // alone.
    writes.push_back(pref["op"].get<std::string>() +
                     (pref.contains("key") ? " " + pref["key"].get<std::string>() : ""));
  }
  // The order matters: the terms are written back after everything is deleted. The other way round
  // they would be lost with the rest.
  EXPECT_EQ(writes, (std::vector<std::string>{"delete_all", "set Agreement"}));
  EXPECT_TRUE(OfType("title_tap").empty());
}

// With no content root, scene or script given, the command has to find the shipped content by its
// own defaults.
TEST_F(SimulationTest, TheVerbRunsTheFirstSceneOfTheShippedBuildList) {
  SimulateArguments arguments;
  arguments.frames = "2";
  arguments.log = (dir_ / "log.jsonl").string();
  const VerbRun run = RunVerb(arguments);
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("simulated 2 frames"), std::string::npos) << run.out;
  std::ifstream in(dir_ / "log.jsonl");
  std::string line;
  std::string last;
  int count = 0;
  // The log holds one JSON object per line, so the last line read can be parsed by itself. A
  // complete log ends with the final record.
  while (std::getline(in, line)) {
    last = line;
    ++count;
  }
  EXPECT_GE(count, 3);
  EXPECT_EQ(nlohmann::json::parse(last)["type"], "final");
}

}  // namespace
}  // namespace app
