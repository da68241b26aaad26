/*
 * Exercises the sound player's three channels: music that is kept, restarted or faded, sound
 * effects that overlap, and voices fetched through the resource loader. Music and effects come
 * from the clip lists the fixture fills in, so they act at once, while fades and voice loads need
 * world steps. The voice tests therefore create a loader and step after each request.
 */
#include "game/audio/SoundPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/ResourceLoader.h"

namespace game {
namespace {

// A mono clip at 8000 samples a second with a constant value: 0.5 seconds make 4000 samples. The
// default of 4 seconds outlasts the steps of the fade test, so a stop there comes from the fade
// and not from the clip's end.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, double seconds = 4.0) {
  return std::make_shared<engine::AudioClip>(
      name, 8000, 1, std::vector<std::int16_t>(static_cast<size_t>(8000 * seconds), 100));
}

// The three sources are added before the player, which takes them as its channels in that order.
// The bgm pointer belongs to the game object and is only borrowed here.
class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& go = world.CreateGameObject("SoundPlayer");
    for (int i = 0; i < 3; ++i) go.AddComponent<engine::AudioSource>().playOnAwake = false;
    player = &go.AddComponent<SoundPlayer>();
    player->Bgms = {Clip("SoundBgmSea"), Clip("SoundBgmNight")};
    player->Ses = {Clip("SoundConnect", 0.5)};
    bgm = player->PlayerBgm();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world;
  SoundPlayer* player = nullptr;
  engine::AudioSource* bgm = nullptr;
};

TEST_F(SoundPlayerTest, TakesItsThreeChannelsInOrder) {
  auto sources = player->GetGameObject().GetComponents<engine::AudioSource>();
  EXPECT_EQ(player->PlayerBgm(), sources[0]);
  EXPECT_EQ(player->PlayerSe(), sources[1]);
  EXPECT_EQ(player->PlayerVoice(), sources[2]);
}

TEST_F(SoundPlayerTest, SameBgmWithoutRetriggerOnlyChangesTheVolume) {
  player->PlayBgm("SoundBgmSea", false, 1.0f);
  Steps(10);
  const double time = bgm->PlaybackTime();
  // The time must have moved on from zero, or a restarted clip could not be told from one that
  // kept playing.
  ASSERT_GT(time, 0.0);
  player->PlayBgm("SoundBgmSea", false, 0.4f);
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.4f);
  EXPECT_DOUBLE_EQ(bgm->PlaybackTime(), time);
  player->PlayBgm("SoundBgmSea", true, 0.4f);
  // With retrigger the same clip begins again from the start.
  EXPECT_DOUBLE_EQ(bgm->PlaybackTime(), 0.0);
  EXPECT_TRUE(bgm->IsPlaying());
}

TEST_F(SoundPlayerTest, EmptyIdAfterPauseStartsTheCurrentClipAgain) {
  player->PlayBgm("SoundBgmNight", false, 1.0f);
  Steps(3);
  player->PauseBgm();
  EXPECT_FALSE(bgm->IsPlaying());
  player->PlayBgm("", false, 1.0f);
  EXPECT_TRUE(bgm->IsPlaying());
  // The pause and the new call leave the same clip on the channel.
  EXPECT_EQ(bgm->Clip()->Name(), "SoundBgmNight");
}

TEST_F(SoundPlayerTest, AFadeOutlivesTheNextClipThenRestoresTheVolume) {
  player->PlayBgm("SoundBgmSea", false, 0.9f);
  Steps(2);
  // A fade of one second, 30 frames. Starting the next clip does not cancel it, so it goes on
  // working on that clip.
  player->StopBgm(1.0f);
  player->PlayBgm("SoundBgmNight", false, 0.9f);
  EXPECT_EQ(bgm->Clip()->Name(), "SoundBgmNight");
  EXPECT_TRUE(bgm->IsPlaying());
  // Halfway through the fade, so the volume lies between 0.9 and zero.
  Steps(15);
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_LT(bgm->Volume(), 0.9f);  // the old fade still lowers it
  EXPECT_GT(bgm->Volume(), 0.0f);
  // 35 frames after the fade began it is over: the source has stopped and its volume is back at
  // 0.9 for the next clip.
  Steps(20);
  EXPECT_FALSE(bgm->IsPlaying());
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.9f);
}

TEST_F(SoundPlayerTest, FadeOfASilentSourceStopsAtOnce) {
  player->PlayBgm("SoundBgmSea", false, 0.0f);
  player->StopBgm(2.0f);
  // No step in between: there is nothing to fade from volume zero, so the stop cannot wait for two
  // seconds.
  EXPECT_FALSE(bgm->IsPlaying());
  EXPECT_FLOAT_EQ(bgm->Volume(), 0.0f);
}

TEST_F(SoundPlayerTest, SoundEffectsOverlapAndMissingOnesStaySilentAndAreReportedOnce) {
  player->PlaySe("SoundConnect", 0.45f);
  player->PlaySe("SoundConnect", 0.45f);
  // Both one-shots count, so the second did not cut off the first.
  EXPECT_EQ(player->PlayerSe()->OneShotCount(), 2);
  engine::ScopedLogCapture log;
  player->PlaySe("SoundNothing", 1.0f);
  player->PlaySe("SoundNothing", 1.0f);
  EXPECT_EQ(player->PlayerSe()->OneShotCount(), 2);
  // Two calls with the same unknown id leave a single line in the log.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("SoundNothing"));
  player->PlayBgm("SoundBgmNowhere", false, 1.0f);
  // No music was started earlier in this test, so an unknown id leaves the channel without a clip.
  EXPECT_EQ(bgm->Clip(), nullptr);
}

TEST_F(SoundPlayerTest, AVoiceWithoutAClipIsSilentAndReportedOnceAsAWarning) {
  ResourceLoader::Create();
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  // SetSink gives back the sink it replaces. The new one writes into a local vector, so the old
  // one is put back before any ASSERT could leave the test.
  auto previous = engine::Log::SetSink([&lines](engine::LogLevel level, std::string_view text) {
    lines.emplace_back(level, std::string(text));
  });
  player->PlayVoice("Prologue001", 0.8f);
  // The load has to fail before the second request, so that the second meets an id already known
  // to be missing.
  Steps(2);
  player->PlayVoice("Prologue001", 0.8f);
  Steps(2);
  engine::Log::SetSink(previous);
  EXPECT_EQ(player->PlayerVoice()->OneShotCount(), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, engine::LogLevel::Warning);
  EXPECT_NE(lines[0].second.find("Prologue001"), std::string::npos) << lines[0].second;
}

// With the shipped content: a narrated line is spoken from its clip, while a line added
// without rerunning the synthesiser is read in silence with one warning, however often
// it is asked for.
TEST_F(SoundPlayerTest, AShippedLineIsSpokenAndALineWithoutItsVoiceIsSilentAndReportedOnce) {
  // The player keeps the fixture's music and effects; only the voice goes through the shipped
  // files, so the manifest is loaded before the loader is created.
  world.Service<engine::ContentLocator>().SetRoot(std::filesystem::path(RAILBOOK_SOURCE_DIR) /
                                                  "content");
  const engine::Status manifest =
      world.Service<engine::AssetRegistry>().LoadManifest("assets.json");
  ASSERT_TRUE(manifest.Ok()) << manifest.ErrorMessage();
  ResourceLoader::Create();
  std::vector<std::string> warnings;
  auto previous = engine::Log::SetSink([&warnings](engine::LogLevel level, std::string_view text) {
    // Everything above Info is collected, so an error would spoil the count below just as a second
    // warning would.
    if (level != engine::LogLevel::Info) warnings.emplace_back(text);
  });
  player->PlayVoice("Prologue001", 0.8f);
  Steps(3);
  // Read now, because the missing line asked for next brings the count down to zero.
  const int spoken = player->PlayerVoice()->OneShotCount();
  // Three requests with steps between them, so that each is dealt with before the next and a
  // repeated warning would show.
  for (int i = 0; i < 3; ++i) {
    player->PlayVoice("Story000999", 0.8f);
    Steps(2);
  }
  const int afterMissing = player->PlayerVoice()->OneShotCount();
  engine::Log::SetSink(previous);
  EXPECT_EQ(spoken, 1);
  EXPECT_EQ(afterMissing, 0) << "the missing line still stops the one before";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Story000999"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace game
