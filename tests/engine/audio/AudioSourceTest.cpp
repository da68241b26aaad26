/*
 * Checks the life of sounds on an audio source by stepping a world frame by frame and reading what
 * the headless backend recorded. A test starts sounds on the source and each step ages them, so
 * expected times are counted in frames, 30 a second unless a test sets another rate. The source's
 * clip and its one-shots are separate voices: starting the clip again leaves the one-shots alone,
 * while Stop ends them all. Events are turned into short text lines, so that order, frame, clip
 * and volume are compared together.
 */
#include "engine/audio/AudioSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/CaseName.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

using audio_test::Clip;
using testing::ElementsAre;
using testing::Field;

// Runs a callback in its Update, for sounds started from inside a frame.
class Caller : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

// What the headless backend recorded, as "frame kind clip volume" lines.
std::vector<std::string> Lines(const std::vector<AudioEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    // Two decimals keep float rounding out of the comparisons: a volume of 2/3 reads 0.67.
    char volume[16];
    std::snprintf(volume, sizeof volume, "%.2f", e.volume);
    out.push_back(std::to_string(e.frame) + " " + std::string(AudioEventKindName(e.kind)) + " " +
                  e.clip + " " + volume);
  }
  return out;
}

class AudioSourceTest : public testing::Test {
 protected:
  // Looked up on each call, so after SetBackend it reaches the new backend; a reference kept from
  // before the swap must not be used.
  HeadlessAudioBackend& Headless() { return *world.Service<AudioSystem>().Headless(); }
  std::vector<std::string> Recorded() { return Lines(Headless().Events()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // Frames (counting the one it started in) in which the source reports playing.
  int FramesPlaying(AudioSource& s, int limit = 1000) {
    int frames = 0;
    // The check comes before the step, so the starting frame counts as one and even an empty clip
    // gives 1. The limit ends the loop for clips that repeat forever.
    while (s.IsPlaying() && frames < limit) {
      ++frames;
      world.Step();
    }
    return frames;
  }

  World world;
  GameObject& speaker = world.CreateGameObject("Speaker");
  AudioSource& source = speaker.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AOneSecondClipPlaysThirtyFramesAtThirtyFpsThenEnds) {
  world.Step();
  source.SetClip(Clip("Bgm", 1.0));
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // Frame 16 is 15 frames after the start, 15/30 = 0.5 s. The sound lasts through frame 30, where
  // 29/30 s have passed, and ends in 31.
  Steps(15);
  EXPECT_NEAR(source.PlaybackTime(), 0.5, 1e-5);
  EXPECT_TRUE(source.IsPlaying());
  Steps(14);  // frame 30
  EXPECT_TRUE(source.IsPlaying());
  world.Step();  // frame 31: one second after frame 1
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(source.HasVoices());
  EXPECT_EQ(source.PlaybackTime(), 0.0);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 1.00", "31 end Bgm 1.00"));
  EXPECT_TRUE(Headless().Voices().empty());
}

// The expected frames are seconds times fps rounded up, but at least 1: 0.51 s at 30 fps is 15.3,
// so 16, and an empty clip still plays for one frame.
struct LengthCase {
  double seconds;
  int fps;
  int frames;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LengthCase; without it a case would print as raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.seconds << "s at " << c.fps << " fps";
}

class AudioSourceLengthTest : public AudioSourceTest,
                              public testing::WithParamInterface<LengthCase> {};

TEST_P(AudioSourceLengthTest, PlaysForTheFramesItsLengthCovers) {
  world.SetTargetFrameRate(GetParam().fps);
  world.Step();
  source.SetClip(Clip("C", GetParam().seconds));
  source.Play();
  EXPECT_EQ(FramesPlaying(source), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AudioSourceLengthTest,
                         testing::Values(LengthCase{1.0, 30, 30}, LengthCase{0.5, 30, 15},
                                         LengthCase{0.51, 30, 16}, LengthCase{0.02, 30, 1},
                                         LengthCase{2.0, 60, 120}, LengthCase{1.0, 15, 15},
                                         LengthCase{0.0, 30, 1}),
                         ::test::ByPrinted);

TEST_F(AudioSourceTest, SoundsStartedInOneFrameAgeAlikeWhateverTheObjectOrder) {
  // One caller made before the source, one after: both start a sound in frame 2.
  GameObject& other = world.CreateGameObject("Other");
  AudioSource& late = other.AddComponent<AudioSource>();
  Caller& before = world.CreateGameObject("Before").AddComponent<Caller>();
  before.onUpdate = [&] {
    if (world.GetTime().frameCount == 2) source.PlayOneShot(Clip("A", 0.2));
  };
  Caller& after = world.CreateGameObject("After").AddComponent<Caller>();
  after.onUpdate = [&] {
    if (world.GetTime().frameCount == 2) late.PlayOneShot(Clip("B", 0.2));
  };
  Steps(2);
  Steps(5);  // frame 7
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(late.IsPlaying());
  world.Step();  // frame 8: 6 frames = 0.2 s
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(late.IsPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndNeverEnds) {
  world.Step();
  source.SetClip(Clip("Loop", 0.5));
  source.SetLoop(true);
  source.Play();
  Steps(20);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.PlaybackTime(), 20.0 / 30.0 - 0.5, 1e-5);
  Steps(280);
  EXPECT_TRUE(source.IsPlaying());
  // 300 frames in all are 10 s, exactly 20 passes of 0.5 s, so the time is back at the start. The
  // tolerance is wider for the rounding that many steps add up.
  EXPECT_NEAR(source.PlaybackTime(), 0.0, 1e-4);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Loop 1.00"));
}

TEST_F(AudioSourceTest, LoopAppliesFromTheNextPlay) {
  world.Step();
  source.SetClip(Clip("Clip", 0.1));
  source.Play();
  source.SetLoop(true);
  // The loop flag is read when Play starts the voice: this run ends after its 0.1 s, 3 frames,
  // although the flag is on by now. The next run loops and stops counting only at the limit of
  // 100.
  EXPECT_EQ(FramesPlaying(source), 3);
  source.Play();
  EXPECT_EQ(FramesPlaying(source, 100), 100);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachAtItsVolumeAndEndOnTheirOwn) {
  source.SetVolume(0.8f);
  world.Step();
  source.PlayOneShot(Clip("Pop", 0.1), 0.5f);
  Steps(1);
  // The scale multiplies the source's volume and may exceed 1: 0.8 * 1.1 gives 0.88. The first Pop
  // gets 0.8 * 0.5 = 0.40.
  source.PlayOneShot(Clip("Pop", 0.1), 1.1f);
  source.PlayOneShot(Clip("Long", 1.0));
  EXPECT_EQ(source.OneShotCount(), 3);
  EXPECT_EQ(source.PlaybackTime(), 0.0);  // one-shots are not the clip
  Steps(2);                               // frame 4: the first Pop's 3 frames are over
  EXPECT_EQ(source.OneShotCount(), 2);
  Steps(1);
  EXPECT_EQ(source.OneShotCount(), 1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_THAT(Recorded(), ElementsAre("1 oneshot Pop 0.40", "2 oneshot Pop 0.88",
                                      "2 oneshot Long 0.80", "4 end Pop 0.40", "5 end Pop 0.88"));
}

TEST_F(AudioSourceTest, PlayRestartsTheClipWhileOneShotsGoOn) {
  source.SetClip(Clip("Bgm", 1.0));
  world.Step();
  source.Play();
  source.PlayOneShot(Clip("Pop", 1.0));
  Steps(10);
  source.Play();
  EXPECT_EQ(source.PlaybackTime(), 0.0);
  EXPECT_EQ(source.OneShotCount(), 1);
  const auto voices = Headless().Voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, "Pop");
  // The restarted clip is a new voice at the end of the list, started in frame 11, while Pop keeps
  // its place.
  EXPECT_EQ(voices[1].clip, "Bgm");
  EXPECT_EQ(voices[1].startFrame, 11);
}

TEST_F(AudioSourceTest, StopEndsClipAndOneShotsOnceAndRewinds) {
  source.SetClip(Clip("Bgm", 2.0));
  world.Step();
  source.Play();
  source.PlayOneShot(Clip("Pop", 2.0));
  Steps(5);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(source.HasVoices());
  EXPECT_EQ(source.PlaybackTime(), 0.0);
  source.Stop();  // nothing left to stop: nothing recorded
  Steps(100);
  // One stop event, under the clip's name, stands for the whole source; the one-shot gets none of
  // its own. The 100 extra steps go past the 2 s both sounds had, so a late end event would show.
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 1.00", "1 oneshot Pop 1.00", "6 stop Bgm 1.00"));
  EXPECT_TRUE(Headless().Voices().empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaybackTimeAndUnPauseGoesOn) {
  source.SetClip(Clip("Bgm", 1.0));
  world.Step();
  source.Play();
  Steps(9);  // frame 10: 0.3 s in
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  Steps(30);
  // Only the 9 frames before the pause count, 9/30 = 0.3 s; the 30 paused frames add nothing.
  EXPECT_NEAR(source.PlaybackTime(), 0.3, 1e-5);
  source.Pause();  // already paused: nothing recorded
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  // The remaining 0.7 s are 21 frames: playing through frame 60, ended in 61.
  EXPECT_EQ(FramesPlaying(source), 21);
  EXPECT_EQ(world.GetTime().frameCount, 61);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 1.00", "10 pause Bgm 1.00", "40 unpause Bgm 1.00",
                                      "61 end Bgm 1.00"));
}

TEST_F(AudioSourceTest, PlayAfterPauseStartsTheClipAgain) {
  source.SetClip(Clip("Bgm", 1.0));
  world.Step();
  source.Play();
  Steps(10);
  source.Pause();
  // Play does not resume: it drops the pause and starts from 0, so the full 30 frames follow.
  // UnPause is the call that goes on.
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.PlaybackTime(), 0.0);
  EXPECT_EQ(FramesPlaying(source), 30);
}

TEST_F(AudioSourceTest, VolumeChangesWhilePlayingAreRecordedClampedAndMutedAsZero) {
  source.SetVolume(0.5f);  // silent: nothing to tell the device
  source.SetClip(Clip("Bgm", 5.0));
  world.Step();
  source.Play();
  source.SetVolume(0.5f);  // unchanged
  Steps(1);
  source.SetVolume(0.25f);
  source.SetVolume(3.0f);
  EXPECT_EQ(source.Volume(), 1.0f);
  source.SetVolume(std::nanf(""));  // a fade over no time divides by zero
  EXPECT_EQ(source.Volume(), 0.0f);
  // Clamped to 0, which is already the volume, so no event is recorded; the backend is told only
  // of changes in the audible volume.
  source.SetVolume(-1.0f);
  EXPECT_EQ(source.Volume(), 0.0f);
  source.SetVolume(0.6f);
  // Mute records 0.00 but keeps the set volume, which can still be changed: unmuting brings 0.7,
  // not 0.6.
  source.SetMute(true);
  source.SetVolume(0.7f);  // muted: still heard at 0
  source.SetMute(false);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 0.50", "2 volume Bgm 0.25", "2 volume Bgm 1.00",
                                      "2 volume Bgm 0.00", "2 volume Bgm 0.60", "2 volume Bgm 0.00",
                                      "2 volume Bgm 0.70"));
}

TEST_F(AudioSourceTest, AFadeWrittenEveryFrameIsRecordedEveryFrame) {
  source.SetClip(Clip("Se", 5.0));
  world.Step();
  source.Play();
  float v = 1.0f;
  while (v > 0.0f) {
    world.Step();
    // Each frame takes off (1/30) / 0.1, a third, so the fade ends after three steps, in frame 4.
    v -= 1.0f * world.GetTime().deltaTime / 0.1f;
    source.SetVolume(v);
  }
  source.Stop();
  source.SetVolume(1.0f);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Se 1.00", "2 volume Se 0.67", "3 volume Se 0.33",
                                      "4 volume Se 0.00", "4 stop Se 0.00"));
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
  auto a = Clip("A", 1.0);
  source.SetClip(a);
  world.Step();
  source.Play();
  source.SetClip(a);  // the same clip: goes on
  EXPECT_TRUE(source.IsPlaying());
  // The stop is recorded under the old clip's name, A, so the source must stop before it takes the
  // new clip.
  source.SetClip(Clip("B", 1.0));
  EXPECT_FALSE(source.IsPlaying());
  source.SetClip(nullptr);
  source.Play();  // no clip: nothing
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_THAT(Recorded(), ElementsAre("1 play A 1.00", "1 stop A 1.00"));
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
  // Setting a clip on a source already enabled does not play it, though playOnAwake is on: the
  // first play recorded is the explicit one.
  source.SetClip(Clip("Bgm", 2.0));
  world.Step();
  source.Play();
  speaker.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  {
    ScopedLogCapture log;
    source.Play();
    source.PlayOneShot(Clip("Pop", 1.0));
    EXPECT_TRUE(log.Contains("cannot play while disabled"));
    EXPECT_TRUE(log.Contains("cannot play a one-shot while disabled"));
  }
  EXPECT_FALSE(source.HasVoices());
  speaker.SetActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(source.IsPlaying());
  source.SetEnabled(false);
  // The flag is read on enabling, so clearing it while disabled is enough to keep the source
  // silent.
  source.playOnAwake = false;
  source.SetEnabled(true);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 1.00", "1 stop Bgm 1.00", "1 play Bgm 1.00",
                                      "1 stop Bgm 1.00"));
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSound) {
  source.SetClip(Clip("Bgm", 2.0));
  world.Step();
  source.Play();
  world.Destroy(speaker);  // at the end of the next frame
  Steps(3);
  EXPECT_THAT(Recorded(), ElementsAre("1 play Bgm 1.00", "2 stop Bgm 1.00"));
  EXPECT_TRUE(Headless().Voices().empty());
}

TEST_F(AudioSourceTest, EventsNameTheObjectAndWhichOfItsSourcesPlayed) {
  GameObject& player = world.CreateGameObject("SoundPlayer");
  AudioSource& bgm = player.AddComponent<AudioSource>();
  AudioSource& se = player.AddComponent<AudioSource>();
  AudioSource& voice = player.AddComponent<AudioSource>();
  world.Step();
  se.PlayOneShot(Clip("SoundTouch", 0.1), 0.3f);
  voice.SetClip(Clip("OutGameTitle01", 1.0));
  voice.Play();
  bgm.SetClip(Clip("SoundBgmMainMenu", 4.0));
  bgm.Play();
  // The index is the source's place among the object's audio sources in the order added, not the
  // order of playing: se, voice and bgm give 1, 2, 0.
  EXPECT_THAT(Headless().Events(),
              ElementsAre(Field(&AudioEvent::sourceIndex, 1), Field(&AudioEvent::sourceIndex, 2),
                          Field(&AudioEvent::sourceIndex, 0)));
  for (const auto& e : Headless().Events()) {
    EXPECT_EQ(e.source, "SoundPlayer");
    EXPECT_EQ(e.frame, 1);
    EXPECT_NEAR(e.time, 1.0 / 30.0, 1e-6);
  }
}

TEST_F(AudioSourceTest, ANewBackendTakesOverWithNothingPlaying) {
  source.SetClip(Clip("Bgm", 2.0));
  world.Step();
  source.Play();
  std::vector<std::string> old;  // the old backend goes away with the swap
  Headless().SetListener([&](const AudioEvent& e) { old.push_back(Lines({e}).front()); });
  auto fresh = std::make_unique<HeadlessAudioBackend>();
  // Taken before the move, which hands over the pointer and leaves the backend object where it is,
  // so next can still be used afterwards.
  HeadlessAudioBackend& next = *fresh;
  world.Service<AudioSystem>().SetBackend(std::move(fresh));
  EXPECT_THAT(old, ElementsAre("1 stop Bgm 1.00"));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  Steps(2);
  EXPECT_THAT(Lines(next.Events()), ElementsAre("1 play Bgm 1.00"));
}

TEST_F(AudioSourceTest, TheListenerHearsEveryEventAsItHappens) {
  std::vector<std::string> heard;
  Headless().SetListener([&](const AudioEvent& e) { heard.push_back(Lines({e}).front()); });
  world.Step();
  source.PlayOneShot(Clip("Pop", 0.05));
  Steps(3);
  // 0.05 s is 1.5 frames, rounded up to 2, so a sound started in frame 1 ends in 3.
  EXPECT_THAT(heard, ElementsAre("1 oneshot Pop 1.00", "3 end Pop 1.00"));
}

}  // namespace
}  // namespace engine
