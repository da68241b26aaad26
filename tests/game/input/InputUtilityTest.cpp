/*
 * Exercises touch input from three sides: who may read the touches, how they are recorded, and how
 * a recording is played back in place of the live device. Touches are set on the world's touch
 * device and take effect with the next step, which is also one tick of recording or replay.
 * Leaving the stage ends a recording or replay, so tests that do both call LeaveStage in between.
 * Files go to a temporary folder through a scoped storage.
 */
#include "game/input/InputUtility.h"

#include <gtest/gtest.h>

#include "support/TempDirectory.h"

#include <filesystem>
#include <fstream>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Gzip.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/input/ReplayFormat.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class InputUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The storage is in place before the utility is created and before any replay path is asked
    // for.
    storage_.emplace(std::make_shared<engine::DesktopStorage>(dir_));
    InputUtility::Create();
    input_ = InputUtility::Get();
    device_ = &world_.Service<engine::TouchDevice>();
  }
  // Ends the storage scope while the temporary folder still exists, as members are destroyed only
  // after TearDown.
  void TearDown() override { storage_.reset(); }

  // Leaves the stage: the end condition of recordings and replays.
  void LeaveStage() { input_->NotifySceneUnloaded("Stage000001"); }

  // Decodes the uncompressed bytes gathered so far, so a recording can be inspected while it is
  // still running. A decoding error fails the test and yields an empty list.
  std::vector<std::vector<ReplayData>> RecordedFrames() {
    auto decoded = DecodeRecordingRaw(*input_->RecordedBytes());
    EXPECT_TRUE(decoded.Ok()) << (decoded.Ok() ? "" : decoded.ErrorMessage());
    return decoded.Ok() ? decoded->frames : std::vector<std::vector<ReplayData>>{};
  }

  // Must precede `dir_`, which is initialised from it.
  test::TempDirectory temp_{"input"};
  fs::path dir_ = temp_.Path();
  std::optional<engine::ScopedStorage> storage_;
  engine::World world_;
  InputUtility* input_ = nullptr;
  engine::TouchDevice* device_ = nullptr;
};

TEST_F(InputUtilityTest, ExclusiveHoldersTakeTheTouchesFromEveryoneElse) {
  auto& a = world_.CreateGameObject("A");
  auto& b = world_.CreateGameObject("B");
  input_->PushExclusive(a);
  // The latest holder wins: from now on B gets the touches and A reads Ended.
  input_->PushExclusive(b);
  EXPECT_EQ(input_->GetTouch(0, &a), TouchInfo::Ended);  // even with no finger down
  device_->Press(0, {100, 50});
  world_.Step();
  EXPECT_EQ(input_->GetTouch(0, &b), TouchInfo::Began);
  EXPECT_EQ(input_->GetTouch(0, &a), TouchInfo::Ended);
  // A reader that names no object is not shut out by the holders.
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::Began);
  EXPECT_EQ(input_->GetTouchPosition(0), (engine::Vector3{100, 50, 0}));
  input_->RemoveExclusive(b);
  // A is in charge again at once, within the same frame and with the same touch.
  EXPECT_EQ(input_->GetTouch(0, &a), TouchInfo::Began);
}

TEST_F(InputUtilityTest, ADestroyedHolderGivesTheTouchesBack) {
  auto& holder = world_.CreateGameObject("balloon");
  auto& other = world_.CreateGameObject("train");
  input_->PushExclusive(holder);
  // Destroyed without a RemoveExclusive call, and still it must not keep blocking others.
  world_.Destroy(holder);
  device_->Press(1, {1, 1});
  world_.Step();
  EXPECT_EQ(input_->GetTouch(1, &other), TouchInfo::Began);
}

TEST_F(InputUtilityTest, MissingFingerReadsNoneAtTheOrigin) {
  device_->Press(1, {5, 5});
  world_.Step();
  // The argument is a finger number, not a position in the list of touches: finger 1 is down and
  // counted, yet finger 0 reads None.
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::None);
  EXPECT_EQ(input_->GetTouchPosition(0), engine::Vector3::Zero());
  EXPECT_EQ(input_->GetTouchCount(), 1);
}

TEST_F(InputUtilityTest, RecordsFingersZeroToThreeOnlyAndFramesWithTouchesOnly) {
  input_->BeginRecord(false);
  world_.Step();  // tick 1: nothing down
  device_->Press(2, {10, 20});
  device_->Press(5, {30, 40});  // answered live, never recorded
  world_.Step();                // tick 2
  EXPECT_EQ(input_->GetTouch(5, nullptr), TouchInfo::Began);
  const auto frames = RecordedFrames();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].size(), 1u);
  // Tick 2, finger 2, touch type 0 for Began, then the position. Tick 1 left no frame behind, so
  // this is the first one.
  EXPECT_EQ(frames[0][0], (ReplayData{2, 2, 0, 10.0f, 20.0f}));
}

TEST_F(InputUtilityTest, WhileAHolderIsThereEveryFingerIsRecordedAsEnded) {
  auto& holder = world_.CreateGameObject("cutscene");
  input_->PushExclusive(holder);
  input_->BeginRecord(true);
  device_->Press(0, {3, 4});
  world_.Step();
  const auto frames = RecordedFrames();
  ASSERT_EQ(frames.size(), 1u);
  // All four fingers are written although only one is down. Type 3 is Ended; finger 0 keeps its
  // real position and the absent finger 3 sits at the origin.
  ASSERT_EQ(frames[0].size(), 4u);
  EXPECT_EQ(frames[0][0], (ReplayData{1, 0, 3, 3.0f, 4.0f}));
  EXPECT_EQ(frames[0][3], (ReplayData{1, 3, 3, 0.0f, 0.0f}));
}

TEST_F(InputUtilityTest, AStageWithoutTouchesReplaysAsNoneEverywhere) {
  input_->BeginRecord(true);
  for (int i = 0; i < 5; ++i) world_.Step();
  input_->EndRecord(7);
  // Reads and unpacks the file with a limit of 1 MiB on each side.
  auto raw = engine::GzipDecompress(
      *engine::ReadFileBytes(InputUtility::ReplayFilePath(7), 1 << 20), 1 << 20);
  ASSERT_TRUE(raw.Ok());
  std::vector<uint8_t> onlyFlag;
  WriteEasyFlagMessage(onlyFlag, true);
  // With no touches to store, the file holds nothing but the easy flag.
  EXPECT_EQ(*raw, onlyFlag);

  LeaveStage();
  auto easy = input_->BeginReplay(7);
  ASSERT_TRUE(easy.Ok());
  // Gives back the flag that was passed to BeginRecord.
  EXPECT_TRUE(*easy);
  // A live finger that must not show through during the replay.
  device_->Press(0, {1, 1});
  for (int i = 0; i < 3; ++i) {
    world_.Step();
    for (int f = 0; f < 4; ++f) EXPECT_EQ(input_->GetTouch(f, nullptr), TouchInfo::None);
  }
}

TEST_F(InputUtilityTest, ReplayReadsExactlyTheSamplesOfEachTick) {
  // Record a drag with a second finger tapping in the middle.
  input_->BeginRecord(false);
  std::vector<std::pair<TouchInfo, engine::Vector3>> live;
  for (int frame = 1; frame <= 12; ++frame) {
    if (frame == 3) device_->Press(0, {100, 200});
    // Finger 0 goes down in frame 3, moves from x 140 in frame 4 to 180 in frame 8, and lifts in
    // frame 9.
    if (frame > 3 && frame < 9) device_->MoveTo(0, {100.0f + 10 * frame, 200});
    if (frame == 9) device_->Release(0);
    if (frame == 5) device_->Press(1, {7, 8});
    if (frame == 6) device_->Release(1);
    world_.Step();
    // Keeps what a reader saw live in each frame; the replay has to give the same answers, with
    // frame n at index n - 1.
    live.emplace_back(input_->GetTouch(0, nullptr), input_->GetTouchPosition(0));
  }
  input_->EndRecord(205);
  LeaveStage();

  auto easy = input_->BeginReplay(205);
  ASSERT_TRUE(easy.Ok()) << easy.ErrorMessage();
  EXPECT_FALSE(*easy);
  EXPECT_FALSE(input_->IsReplaying());  // live until the first tick
  device_->Press(3, {9, 9});            // live touches are ignored while replaying
  for (int frame = 1; frame <= 12; ++frame) {
    world_.Step();
    EXPECT_EQ(input_->GetTouch(0, nullptr), live[frame - 1].first) << "frame " << frame;
    EXPECT_EQ(input_->GetTouchPosition(0), live[frame - 1].second) << "frame " << frame;
    EXPECT_EQ(input_->GetTouch(3, nullptr), TouchInfo::None);
    // The count still comes from the live device, where finger 3 is down: it is 1 even in frames 1
    // and 2, for which the recording has no touch.
    EXPECT_EQ(input_->GetTouchCount(), 1);
  }
  LeaveStage();
  EXPECT_FALSE(input_->IsReplaying());
  world_.Step();
  // Back on live input, finger 3 has been held for many frames, so it reads Stationary and not
  // Began.
  EXPECT_EQ(input_->GetTouch(3, nullptr), TouchInfo::Stationary);
}

TEST_F(InputUtilityTest, ReplaysAFileMadeByTheReferenceWriter) {
  // Puts a ready-made file where the replay of stage 1 is looked for, so reading is tested
  // independently of the recorder.
  fs::copy_file(fs::path(RAILBOOK_FIXTURES_DIR) / "replay" / "small.dat",
                InputUtility::ReplayFilePath(1));
  auto easy = input_->BeginReplay(1);
  ASSERT_TRUE(easy.Ok()) << easy.ErrorMessage();
  EXPECT_FALSE(*easy);
  world_.Step();
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::Began);
  EXPECT_EQ(input_->GetTouchPosition(0), (engine::Vector3{640.5f, 360.25f, 0}));
  world_.Step();
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::Moved);
  EXPECT_EQ(input_->GetTouch(2, nullptr), TouchInfo::Began);
  EXPECT_EQ(input_->GetTouchPosition(2), (engine::Vector3{10, 20, 0}));
  world_.Step();  // the recording ran out
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::None);
}

TEST_F(InputUtilityTest, UnreadableReplayIsAnErrorAndInputStaysLive) {
  EXPECT_FALSE(input_->BeginReplay(999).Ok());  // no file
  {
    std::ofstream bad(InputUtility::ReplayFilePath(3), std::ios::binary);
    bad << "not a recording";
  }
  auto result = input_->BeginReplay(3);
  ASSERT_FALSE(result.Ok());
  // The message names the file, with the stage number padded to six digits.
  EXPECT_NE(result.ErrorMessage().find("Replay000003.dat"), std::string::npos);
  device_->Press(0, {1, 2});
  world_.Step();
  EXPECT_FALSE(input_->IsReplaying());
  EXPECT_EQ(input_->GetTouch(0, nullptr), TouchInfo::Began);
}

TEST_F(InputUtilityTest, StageUiUnloadsDoNotEndARecordingLeavingTheStageDoes) {
  input_->BeginRecord(false);
  device_->Press(0, {1, 1});
  world_.Step();
  input_->NotifySceneUnloaded("StageUI");
  input_->NotifySceneUnloaded("StageUI_Easy");
  world_.Step();
  EXPECT_TRUE(input_->IsRecording());
  // One frame for each of the two steps, as the finger stayed down.
  EXPECT_EQ(RecordedFrames().size(), 2u);
  input_->EndRecord(101);
  EXPECT_TRUE(fs::exists(InputUtility::ReplayFilePath(101)));
  LeaveStage();
  world_.Step();
  EXPECT_FALSE(input_->IsRecording());
  // Stepping after the stage was left adds nothing, but the frames recorded so far remain
  // readable.
  EXPECT_EQ(RecordedFrames().size(), 2u);
  input_->EndRecord(102);
  // Once the stage has been left, EndRecord no longer writes a file.
  EXPECT_FALSE(fs::exists(InputUtility::ReplayFilePath(102)));
}

TEST_F(InputUtilityTest, SecondEndRecordWritesTheLongerRecording) {
  input_->BeginRecord(false);
  device_->Press(0, {1, 1});
  world_.Step();
  // Writes the file without stopping the recorder, so the 30 steps below, with the finger still
  // down, make the second file longer.
  input_->EndRecord(4);
  const auto first = fs::file_size(InputUtility::ReplayFilePath(4));
  for (int i = 0; i < 30; ++i) world_.Step();
  input_->EndRecord(4);
  EXPECT_GT(fs::file_size(InputUtility::ReplayFilePath(4)), first);
}

TEST_F(InputUtilityTest, FrameNumbersWrapAtSixteenBits) {
  input_->BeginRecord(false);
  device_->Press(0, {1, 1});
  // The held finger gives every tick a frame, so index i belongs to tick i + 1.
  for (int i = 0; i < 65537; ++i) world_.Step();
  const auto frames = RecordedFrames();
  ASSERT_EQ(frames.size(), 65537u);
  // 65535 is the largest 16-bit number; the next tick starts again at 0, and the list itself keeps
  // growing.
  EXPECT_EQ(frames[65534][0].frame, 65535);
  EXPECT_EQ(frames[65535][0].frame, 0);  // tick 65536
  EXPECT_EQ(frames[65536][0].frame, 1);
}

TEST_F(InputUtilityTest, ARecordingCutOffForLengthReplays) {
  // Four fingers wander for as long as the recorder takes frames.
  input_->BeginRecord(false);
  for (int f = 0; f < InputUtility::MaxFingerCount; ++f) device_->Press(f, {10.0f * f, 5});
  engine::ScopedLogCapture log;
  // A fixed seed gives the same path on each run; the unsigned multiplication wraps by definition.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly, and dividing by 16384 gives
    // coordinates from 0 to just under 1024.
    return static_cast<float>(seed >> 8) / 16384.0f;  // pixels with fractions
  };
  size_t size = 0;
  int frames = 0;
  while (true) {
    for (int f = 0; f < InputUtility::MaxFingerCount; ++f) device_->MoveTo(f, {next(), next()});
    world_.Step();
    const size_t now = input_->RecordedBytes()->size();
    // With four fingers down a recorded tick adds bytes, so an unchanged size means that the
    // recorder has stopped.
    if (now == size) break;
    size = now;
    ++frames;
  }
  EXPECT_LE(size, kMaxReplayRawBytes);
  // The recorder must stop within a kilobyte of the limit, not well short of it.
  EXPECT_GT(size, kMaxReplayRawBytes - 1024);  // it did fill up
  world_.Step();
  EXPECT_EQ(input_->RecordedBytes()->size(), size);  // and stays stopped
  // Compares the whole log, so the warning has to appear exactly once, even though further ticks
  // follow.
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"Recording too long; the rest of this stage is not recorded"});
  // About 79 minutes at 30 frames a second.
  EXPECT_GT(frames, 78 * 60 * 30);
  EXPECT_LT(frames, 80 * 60 * 30);

  input_->EndRecord(301);
  LeaveStage();
  auto easy = input_->BeginReplay(301);
  ASSERT_TRUE(easy.Ok()) << easy.ErrorMessage();
  // Allows up to 64 MiB for the compressed file.
  auto file = engine::ReadFileBytes(InputUtility::ReplayFilePath(301), size_t{64} << 20);
  ASSERT_TRUE(file.Ok());
  auto decoded = DecodeRecording(*file);
  ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
  // No frame is lost between recording and file: the count matches the steps that made the
  // recording grow.
  EXPECT_EQ(decoded->frames.size(), static_cast<size_t>(frames));
  world_.Step();
  // The first replayed tick must show the first decoded frame, checked on the last of the four
  // fingers.
  EXPECT_EQ(input_->GetTouch(3, nullptr), static_cast<TouchInfo>(decoded->frames[0][3].touchType));
  EXPECT_EQ(input_->GetTouchPosition(3).x, decoded->frames[0][3].positionX);
}

TEST_F(InputUtilityTest, ReplayShowsAndHidesFingerMarkers) {
  std::vector<std::string> marks;
  input_->SetReplayFingerView({[&](int i, engine::Vector3 p) {
                                 marks.push_back("show" + std::to_string(i) + "@" +
                                                 std::to_string(int(p.x)));
                               },
                               [&](int i) { marks.push_back("hide" + std::to_string(i)); }});
  input_->BeginRecord(false);
  device_->Press(1, {10, 0});
  world_.Step();
  device_->MoveTo(1, {20, 0});
  world_.Step();
  device_->Release(1);
  world_.Step();
  input_->EndRecord(9);
  LeaveStage();
  world_.Step();
  ASSERT_TRUE(input_->BeginReplay(9).Ok());
  for (int i = 0; i < 3; ++i) world_.Step();
  // Three ticks give two marks: the tick on which the finger lifts neither moves the marker nor
  // hides it yet.
  EXPECT_EQ(marks, (std::vector<std::string>{"show1@10", "show1@20"}));
  // Fifteen frames make half a second at 30 frames a second.
  for (int i = 0; i < 15; ++i) world_.Step();  // 0.5 s after the Ended tick
  EXPECT_EQ(marks.back(), "hide1");
  marks.clear();
  LeaveStage();
  // Leaving the stage hides all four markers, including those that were never shown.
  EXPECT_EQ(marks, (std::vector<std::string>{"hide0", "hide1", "hide2", "hide3"}));
}

// Uses real scene loads and unloads, where the other tests call NotifySceneUnloaded themselves.
TEST_F(InputUtilityTest, RelaysTheSceneManagersNotifications) {
  auto files = std::make_shared<engine::MemoryContentSource>();
  files->Add("Scenes/StageUI.scene.json", R"({"objects": [{"name": "Window"}]})");
  // The content source must be in place before the scene is loaded from it.
  world_.Service<engine::ContentLocator>().SetSource(files);
  auto& scenes = world_.Service<engine::SceneManager>();
  ASSERT_TRUE(scenes.SetBuildList({{"StageUI", "Scenes/StageUI.scene.json"}}).Ok());
  std::vector<std::string> seen;
  input_->OnSceneLoaded().Subscribe([&](const std::string& n) { seen.push_back("loaded " + n); });
  input_->OnSceneUnloaded().Subscribe(
      [&](const std::string& n) { seen.push_back("unloaded " + n); });
  input_->BeginRecord(false);
  // Both the load and the unload are asynchronous, and each gets a step to complete and be
  // announced.
  scenes.LoadSceneAsync("StageUI", engine::LoadSceneMode::Additive);
  world_.Step();
  scenes.UnloadSceneAsync("StageUI");
  world_.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded StageUI", "unloaded StageUI"}));
  EXPECT_TRUE(input_->IsRecording());  // the stage UI going away does not end it
}

}  // namespace
}  // namespace game
