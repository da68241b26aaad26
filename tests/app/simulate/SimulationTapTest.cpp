/*
 * Checks that a SimulationTap turns what happens in the engine and the game into one-line JSON
 * records for as long as it exists, and that EventLog formats those records. The fixture supplies
 * a world, a scene held in memory and preferences of its own, and its log appends each line to
 * lines_. A test creates the tap first, causes some events and then compares the lines, mostly as
 * exact text, so the order of the fields matters as well as their values.
 */
#include "app/simulate/SimulationTap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/simulate/EventLog.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/timeline/TimelinePlayer.h"
#include "game/audio/SoundPlayer.h"
#include "game/devtools/SimulationEvents.h"

namespace app {
namespace {

class SimulationTapTest : public testing::Test {
 protected:
  void SetUp() override {
    // The preferences instance is shared by the whole process. The previous one is kept so that
    // TearDown can put it back; otherwise the keys written here would reach other tests.
    previousPrefs_ = engine::Preferences::SetInstance(std::make_unique<engine::Preferences>(""));
    files_ = std::make_shared<engine::MemoryContentSource>();
    files_->Add("Scenes/Yard.scene.json", R"({"objects": [{"name": "Shed"}]})");
    world_.Service<engine::ContentLocator>().SetSource(files_);
    ASSERT_TRUE(world_.Service<engine::SceneManager>()
                    .SetBuildList({{"Yard", "Scenes/Yard.scene.json"}})
                    .Ok());
  }
  void TearDown() override { engine::Preferences::SetInstance(std::move(previousPrefs_)); }

  // Declared before log_, whose callback appends to it. Members are destroyed in reverse order, so
  // the lines outlive the log, and the world goes before both.
  std::vector<std::string> lines_;
  EventLog log_{[this](std::string_view line) { lines_.emplace_back(line); }};
  std::unique_ptr<engine::Preferences> previousPrefs_;
  std::shared_ptr<engine::MemoryContentSource> files_;
  engine::World world_;
};

TEST_F(SimulationTapTest, SceneLoadsAndUnloadsAreLoggedInTheFrameTheyHappen) {
  SimulationTap tap(world_, log_);
  world_.Service<engine::SceneManager>().LoadScene("Yard");
  // The load takes effect in this step, not at the call, which is why both records carry frame 1.
  // The old scene's unload is logged ahead of the new scene's load.
  world_.Step();
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0], R"({"frame":1,"type":"scene_unload","scene":"Untitled"})");
  EXPECT_EQ(lines_[1],
            R"({"frame":1,"type":"scene_load","scene":"Yard","path":"Scenes/Yard.scene.json",)"
            R"("mode":"single"})");
}

TEST_F(SimulationTapTest, PreferenceWritesAreLoggedWithTheirKind) {
  SimulationTap tap(world_, log_);
  world_.Step();
  auto& prefs = engine::Preferences::Instance();
  prefs.SetInt("ClearNormal000101", 1);
  // Nothing in this test sets LastStage, yet the delete is logged: the record stands for the call,
  // not for a changed value. DeleteAll likewise gives one record without listing keys.
  prefs.DeleteKey("LastStage");
  prefs.DeleteAll();
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0],
            R"({"frame":1,"type":"pref","op":"set","key":"ClearNormal000101","value":1})");
  EXPECT_EQ(lines_[1], R"({"frame":1,"type":"pref","op":"delete","key":"LastStage"})");
  EXPECT_EQ(lines_[2], R"({"frame":1,"type":"pref","op":"delete_all"})");
}

TEST_F(SimulationTapTest, SoundsAreLoggedAndTheSoundPlayersVoiceChannelIsAVoice) {
  auto& playerObject = world_.CreateGameObject("SoundPlayer");
  std::vector<engine::AudioSource*> channels;
  // The index in a sound record is the source's position among the audio sources of its object, so
  // these three are 0, 1 and 2. Beside a SoundPlayer, index 2 is logged as a voice and index 1 as
  // channel "se".
  for (int i = 0; i < 3; ++i) channels.push_back(&playerObject.AddComponent<engine::AudioSource>());
  playerObject.AddComponent<game::SoundPlayer>();
  auto& other = world_.CreateGameObject("Whistle").AddComponent<engine::AudioSource>();
  auto clip = std::make_shared<engine::AudioClip>("SoundConnect", 8000, 1,
                                                  std::vector<std::int16_t>(8000, 0));
  SimulationTap tap(world_, log_);
  channels[2]->PlayOneShot(clip, 0.5f);
  channels[1]->PlayOneShot(clip);
  // This object has no SoundPlayer, so its record is a plain sound without a channel field.
  other.PlayOneShot(clip);
  channels[2]->Stop();
  channels[2]->SetVolume(0.3f);  // fades change the volume every frame: not logged
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0], R"({"frame":0,"type":"voice","event":"oneshot","clip":"SoundConnect",)"
                       R"("source":"SoundPlayer","index":2,"volume":0.5,"channel":"voice"})");
  EXPECT_EQ(lines_[1], R"({"frame":0,"type":"sound","event":"oneshot","clip":"SoundConnect",)"
                       R"("source":"SoundPlayer","index":1,"volume":1.0,"channel":"se"})");
  EXPECT_EQ(lines_[2], R"({"frame":0,"type":"sound","event":"oneshot","clip":"SoundConnect",)"
                       R"("source":"Whistle","index":0,"volume":1.0})");
  // Only the type and the event are checked here; the rest of the stop record is left open.
  EXPECT_NE(lines_[3].find(R"("type":"voice","event":"stop")"), std::string::npos) << lines_[3];
}

TEST_F(SimulationTapTest, GameEventsBecomeRecords) {
  SimulationTap tap(world_, log_);
  world_.Step();
  // The second step shows that the frame comes from the world: Emit is given no frame, yet the
  // record says 2.
  world_.Step();
  game::SimulationEvents::Emit("couple", {{"car", "Red_1"}, {"with", "Blue_2"}, {"cell", 4}});
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], R"({"frame":2,"type":"couple","car":"Red_1","with":"Blue_2","cell":4})");
}

// A clip that does nothing, for a timeline to hold.
class StillClip : public engine::PlayableAsset {
 public:
  // The timeline needs a behaviour for its clip, and the base class serves as one without any
  // effect.
  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(
      engine::TimelinePlayer&) const override {
    return std::make_unique<engine::PlayableBehaviour>();
  }
};

TEST_F(SimulationTapTest, TimelinePausesAndResumesBecomeRecords) {
  SimulationTap tap(world_, log_);
  auto& player = world_.CreateGameObject("Director").AddComponent<engine::TimelinePlayer>();
  player.SetTimeline(
      nullptr,
      {{"Still", engine::TrackKind::Clip, {{0.0f, 2.0f, std::make_shared<const StillClip>()}}}});
  world_.Step();
  player.Pause();
  // A repeated pause changes nothing and must add no record, or the count below would be 3.
  player.Pause();  // already paused
  // The frame moves on to 2 while the timeline stands still, so the resume record shows a later
  // frame with the same time, 0.033.
  world_.Step();
  player.Resume();
  ASSERT_EQ(lines_.size(), 2u);
  // The comparison stops after 0.033, one step at 30 frames a second, because the digits that
  // follow depend on floating-point rounding.
  EXPECT_EQ(
      lines_[0].rfind(R"({"frame":1,"type":"timeline_pause","player":"Director","time":0.033)", 0),
      0u)
      << lines_[0];
  EXPECT_EQ(
      lines_[1].rfind(R"({"frame":2,"type":"timeline_resume","player":"Director","time":0.033)", 0),
      0u)
      << lines_[1];
}

TEST_F(SimulationTapTest, NothingIsLoggedOnceTheTapIsGone) {
  { SimulationTap tap(world_, log_); }
  // Destroying the tap must also remove its sink. One left in place would be called by the Emit
  // below after its tap is gone.
  EXPECT_FALSE(game::SimulationEvents::Active());
  world_.Service<engine::SceneManager>().LoadScene("Yard");
  world_.Step();
  // A scene load, a preference write and a game event reach the tap by separate routes, so each is
  // tried after its end.
  engine::Preferences::Instance().SetInt("LastStage", 1);
  game::SimulationEvents::Emit("clear");
  EXPECT_TRUE(lines_.empty());
}

TEST(EventLogTest, FrameAndTypeComeFirstAndCannotBeOverwritten) {
  std::vector<std::string> lines;
  EventLog log([&lines](std::string_view line) { lines.emplace_back(line); });
  // The caller's frame 99 and type "x" are dropped in favour of 7 and "clear". The remaining
  // fields keep the order they were given in, zeta before alpha, instead of being sorted.
  log.Write(7, "clear",
            EventLog::Fields{{"zeta", 1}, {"frame", 99}, {"alpha", "a"}, {"type", "x"}});
  log.Write(8, "heart");
  // Write also takes the game's own field type, and booleans, fractions and negative numbers stay
  // JSON values instead of becoming strings.
  log.Write(9, "junction_switch",
            game::SimulationEvents::Fields{{"locked", false}, {"speed", 0.25}, {"cell", -3}});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"frame":7,"type":"clear","zeta":1,"alpha":"a"})");
  EXPECT_EQ(lines[1], R"({"frame":8,"type":"heart"})");
  EXPECT_EQ(lines[2],
            R"({"frame":9,"type":"junction_switch","locked":false,"speed":0.25,"cell":-3})");
  EXPECT_EQ(log.LineCount(), 3);
}

TEST(EventLogTest, TextThatIsNotUtf8DoesNotStopTheLog) {
  std::vector<std::string> lines;
  EventLog log([&lines](std::string_view line) { lines.emplace_back(line); });
  // The byte 0xff cannot occur in UTF-8, and the JSON library throws on such text by default when
  // writing it out. The space after the escape matters too: without it the b of "byte" would be
  // read as another hex digit.
  log.Write(1, "log", EventLog::Fields{{"message", std::string("bad \xff byte")}});
  ASSERT_EQ(lines.size(), 1u);
  // What stands in for the bad byte is left open; the line must still arrive with its readable
  // part.
  EXPECT_NE(lines[0].find("bad"), std::string::npos);
}

}  // namespace
}  // namespace app
