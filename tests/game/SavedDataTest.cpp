// Everything the game saves goes through the one storage service: with a memory backend
// installed, the preferences, the recordings and the analytics log all land in it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/MemoryStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/input/ReplayFormat.h"
#include "game/interaction/PlayerController.h"

namespace game {
namespace {

// Puts a memory backend and a Preferences object built on it in place for one test and hands the
// earlier Preferences back afterwards. The order of the members matters: storage_ is initialised
// before previousPrefs_, so Storage::Instance() already gives the memory backend when the new
// Preferences is made. On the way out the destructor body swaps the Preferences back first, while
// storage_ is still alive.
class SavedDataTest : public testing::Test {
 protected:
  SavedDataTest()
      : previousPrefs_(engine::Preferences::SetInstance(std::make_unique<engine::Preferences>(
            engine::Storage::Instance(), engine::Preferences::kFileName))) {}
  ~SavedDataTest() override { engine::Preferences::SetInstance(std::move(previousPrefs_)); }

  // Shared, because the storage scope is given the backend while the tests go on inspecting it
  // directly.
  std::shared_ptr<engine::MemoryStorage> memory_ = std::make_shared<engine::MemoryStorage>();
  engine::ScopedStorage storage_{memory_};
  // Holds what SetInstance returned, the instance that was active before the test, until the
  // destructor puts it back.
  std::unique_ptr<engine::Preferences> previousPrefs_;
  engine::World world_;
};

TEST_F(SavedDataTest, PreferencesAreSavedAsTheirFileInTheStorage) {
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.SetInt("NextStage", 102);
  ASSERT_TRUE(prefs.Save());
  // The whole text is compared, so the indent of two spaces and the final newline are part of what
  // is fixed here.
  EXPECT_EQ(memory_->Text("preferences.json"), "{\n  \"NextStage\": 102\n}\n");

  // A second object starts from the stored file and not from the values held by the first, so
  // finding 102 shows that it went through the storage.
  engine::Preferences reopened(engine::Storage::Instance(), engine::Preferences::kFileName);
  EXPECT_EQ(reopened.GetInt("NextStage"), 102);
}

TEST_F(SavedDataTest, ARecordingIsWrittenToAndReplayedFromTheStorage) {
  InputUtility::Create();
  InputUtility* input = InputUtility::Get();
  auto& device = world_.Service<engine::TouchDevice>();
  // The false comes back twice below, as the easy flag of the decoded recording and as the value
  // that BeginReplay yields.
  input->BeginRecord(false);
  device.Press(0, {10, 20});
  // One step while recording makes one frame, which is why a single frame is expected below.
  world_.Step();
  input->EndRecord(1203);

  // A count of one shows that recording wrote nothing besides the replay file. Its name pads the
  // number 1203 to six digits.
  ASSERT_EQ(memory_->Contents().size(), 1u);
  EXPECT_EQ(*engine::Storage::Instance().List(InputUtility::kReplayFilePattern),
            std::vector<std::string>{"Replay001203.dat"});
  const auto& bytes = memory_->Contents().at("Replay001203.dat");
  auto recording = DecodeRecording(bytes);
  ASSERT_TRUE(recording) << recording.ErrorMessage();
  EXPECT_FALSE(recording->easy);
  ASSERT_EQ(recording->frames.size(), 1u);
  EXPECT_EQ(recording->frames[0][0], (ReplayData{1, 0, 0, 10.0f, 20.0f}));

  input->NotifySceneUnloaded("000001_Puzzle");
  auto replayed = input->BeginReplay(1203);
  ASSERT_TRUE(replayed) << replayed.ErrorMessage();
  // The star reads the value inside a successful result. The check after it has no star and asks
  // whether the call failed.
  EXPECT_FALSE(*replayed);
  EXPECT_FALSE(input->BeginReplay(1204));  // no such recording in the storage
}

TEST_F(SavedDataTest, AnalyticsEventsAreAppendedToTheirLogInTheStorage) {
  ASSERT_TRUE(Analytics::CustomEvent("ClearPuzzle", {{"stage", 205}}));
  ASSERT_TRUE(Analytics::CustomEvent("BeginEnding"));
  // One event is one line of JSON, and an event without fields still gets an empty object. The
  // second call leaves the first line in place, so the log grows instead of being rewritten.
  EXPECT_EQ(memory_->Text("analytics.log"),
            "{\"event\":\"ClearPuzzle\",\"fields\":{\"stage\":205}}\n"
            "{\"event\":\"BeginEnding\",\"fields\":{}}\n");

  // From here on the backend turns down writes to the log by name. The event must then report the
  // failure and name itself in the message, not drop it silently.
  memory_->SetRefused([](std::string_view name) { return name == "analytics.log"; });
  auto refused = Analytics::CustomEvent("BeginEnding");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorMessage().find("BeginEnding"), std::string::npos);
}

// Adds just a type name, so SaveStageNo in the test below runs as GameModeBase defines it.
class ClearMode : public GameModeBase {
 public:
  std::string TypeName() const override { return "ClearMode"; }
};

// A clear stores the child's hearts and then saves the progress: the preferences are
// written (flushed to disk on the desktop) once for both, with both in the one write.
TEST_F(SavedDataTest, AClearWritesThePreferencesOnceWithHeartsAndProgress) {
  auto& scenes = world_.Service<engine::SceneManager>();
  // The next stage is the next entry in this list, so two entries are enough: the scene is tied to
  // index 0 below, and 206 follows 205.
  ASSERT_TRUE(scenes.SetBuildList({{"000205_Puzzle", "Scenes/Stage/000205_Puzzle.scene.json"},
                                   {"000206_Puzzle", "Scenes/Stage/000206_Puzzle.scene.json"}}));
  engine::Scene& scene =
      world_.CreateScene("000205_Puzzle", "Scenes/Stage/000205_Puzzle.scene.json");
  scene.SetBuildIndex(0);
  world_.SetActiveScene(scene);
  auto& mode = world_.CreateGameObject("GameMode").AddComponent<ClearMode>();
  auto& player = world_.CreateGameObject("Player").AddComponent<PlayerController>();
  GameModeBase::CurrentStageNo = 205;
  // Two separate objects with the same name count as two touches.
  player.TouchObject(world_.CreateGameObject("RoadCar"));
  player.TouchObject(world_.CreateGameObject("RoadCar"));

  player.SaveTenderHeartPoint();
  // Storing the hearts changes the values in memory but writes nothing yet. The write comes with
  // SaveStageNo and carries both.
  EXPECT_EQ(memory_->WritesOf(engine::Preferences::kFileName), 0);
  mode.SaveStageNo();
  EXPECT_EQ(memory_->WritesOf(engine::Preferences::kFileName), 1);
  // Read afresh from the storage, so the three values below were all in that single write.
  engine::Preferences saved(engine::Storage::Instance(), engine::Preferences::kFileName);
  EXPECT_EQ(saved.GetInt("TenderHeart0002"), 3);  // two touched, one for the clear
  EXPECT_EQ(saved.GetInt("NextStage"), 206);
  EXPECT_EQ(saved.GetInt("ClearNormal000205"), 1);
  // The stage number is static and would otherwise carry over into later tests in the same
  // process.
  GameModeBase::ResetStaticState();
}

}  // namespace
}  // namespace game
