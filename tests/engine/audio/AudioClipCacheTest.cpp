/*
 * Checks how WAV files become shared audio clips, both through the cache directly and through
 * scene files that name clips by address. The fixture keeps the files in memory and encodes short
 * sounds with WavFile. A scene load examines the start of a clip's file and reports faults found
 * there, but the samples are decoded only when the clip is first used. The cache keeps its
 * results, failures included, so later changes to a file it has read are not seen.
 */
#include "engine/audio/AudioClipCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

// A component with a list of clips, as a sound player has.
class ClipList : public Component {
 public:
  std::vector<std::shared_ptr<const AudioClip>> clips;
};

class AudioClipCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    world.Service<ContentLocator>().SetSource(files);
    auto& components = world.Service<ComponentRegistry>();
    components.Register<AudioSource>("AudioSource");
    components.Register<ClipList>("ClipList").Field("clips", &ClipList::clips);
  }

  // Puts the file in the source and registers its address, both of which a scene needs to reach
  // the sound. It returns void because the ASSERT macros leave by a plain return.
  void AddSound(const std::string& address, const std::string& path, std::string bytes) {
    files->Add(path, std::move(bytes));
    ASSERT_TRUE(
        world.Service<AssetRegistry>().AddEntry(AssetEntry{address, "audio", path, {}, {}}).Ok());
  }

  std::string Wav(double seconds) { return WavFile::Encode(*audio_test::Clip("x", seconds)); }

  // Takes a scene text through parsing and instantiating and passes on the error of whichever
  // fails, so tests can check a message without knowing which step found the fault.
  Result<std::vector<Ref<GameObject>>> Build(const std::string& text) {
    auto document = SceneFile::Load(text, "test.scene.json", ContentContext::Of(world));
    if (!document) return Fail(document.ErrorMessage());
    return SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                  ContentContext::Of(world));
  }

  AudioClipCache& Cache() { return world.Service<AudioClipCache>(); }
  const ContentLocator& Content() { return world.Service<ContentLocator>(); }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
};

TEST_F(AudioClipCacheTest, DecodesAFileOnceAndSharesTheClip) {
  files->Add("sound/SoundPop.wav", Wav(0.5));
  auto first = Cache().Load("sound/SoundPop.wav", "SoundPop", Content());
  ASSERT_TRUE(first.Ok()) << first.ErrorMessage();
  EXPECT_EQ((*first)->Name(), "SoundPop");
  EXPECT_DOUBLE_EQ((*first)->Length(), 0.5);
  files->Add("sound/SoundPop.wav", "changed on disk");  // not read again
  auto second = Cache().Load("sound/SoundPop.wav", "SoundPop", Content());
  ASSERT_TRUE(second.Ok());
  EXPECT_EQ(first.Value(), second.Value());
}

TEST_F(AudioClipCacheTest, FailuresNameTheFileAndStayFailures) {
  files->Add("sound/Bad.wav", "RIFF");
  auto bad = Cache().Load("sound/Bad.wav", "Bad", Content());
  ASSERT_FALSE(bad.Ok());
  EXPECT_NE(bad.ErrorMessage().find("sound/Bad.wav"), std::string::npos) << bad.ErrorMessage();
  // The file is valid now, but the first failure is kept for the path, so the new bytes go
  // unnoticed within this world.
  files->Add("sound/Bad.wav", Wav(0.1));
  EXPECT_FALSE(Cache().Load("sound/Bad.wav", "Bad", Content()).Ok());

  files->Add("sound/Song.mp3", "ID3");
  auto mp3 = Cache().Load("sound/Song.mp3", "Song", Content());
  ASSERT_FALSE(mp3.Ok());
  EXPECT_NE(mp3.ErrorMessage().find("unknown audio format"), std::string::npos);
  EXPECT_FALSE(Cache().Load("sound/Missing.wav", "Missing", Content()).Ok());
}

TEST_F(AudioClipCacheTest, ASceneFileSetsUpASourceThatPlaysOnAwake) {
  AddSound("SoundBgmSea", "sound/SoundBgmSea.wav", Wav(4.0));
  auto roots = Build(R"({"objects": [{"name": "Sea", "components": [{"type": "AudioSource",
      "fields": {"clip": "SoundBgmSea", "volume": 0.25, "loop": true, "playOnAwake": true}}]}]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  auto* source = roots->front()->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->Clip(), nullptr);
  EXPECT_EQ(source->Clip()->Name(), "SoundBgmSea");
  EXPECT_EQ(source->Volume(), 0.25f);
  EXPECT_TRUE(source->Loop());
  // No step has run, so the sound starts while the scene is being instantiated; clip and
  // playOnAwake must both be set by then.
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioClipCacheTest, ClipListsReadFromAddresses) {
  AddSound("SoundTouch", "sound/SoundTouch.wav", Wav(0.1));
  AddSound("SoundStamp", "sound/SoundStamp.wav", Wav(0.3));
  auto roots = Build(R"({"objects": [{"name": "Player", "components": [{"type": "ClipList",
      "fields": {"clips": ["SoundTouch", "SoundStamp", null]}}]}]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto& clips = roots->front()->GetComponent<ClipList>()->clips;
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0]->Name(), "SoundTouch");
  EXPECT_EQ(clips[1]->Name(), "SoundStamp");
  // A null entry keeps its place as a null pointer, so indexes in the list match those in the
  // scene file.
  EXPECT_EQ(clips[2], nullptr);
}

TEST_F(AudioClipCacheTest, ABadClipInASceneNamesTheFieldAndTheFile) {
  // The explicit length of 12 keeps the zero bytes, the first of which would otherwise end the
  // string. The result is a bare RIFF header whose size field is 4, for the word WAVE, with no
  // chunks after it.
  AddSound("SoundBroken", "sound/SoundBroken.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  auto roots = Build(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
      "fields": {"clip": "SoundBroken"}}]}]})");
  ASSERT_FALSE(roots.Ok());
  const std::string& message = roots.ErrorMessage();
  EXPECT_NE(message.find("test.scene.json"), std::string::npos) << message;
  EXPECT_NE(message.find("clip"), std::string::npos) << message;
  EXPECT_NE(message.find("sound/SoundBroken.wav"), std::string::npos) << message;
  EXPECT_NE(message.find("no 'fmt ' chunk"), std::string::npos) << message;

  auto wrongType = Build(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
      "fields": {"clip": 3}}]}]})");
  ASSERT_FALSE(wrongType.Ok());
  EXPECT_NE(wrongType.ErrorMessage().find("expected an audio clip address"), std::string::npos);
}

TEST_F(AudioClipCacheTest, AClipOfASceneIsReadWhenItIsFirstPlayed) {
  AddSound("SoundTouch", "sound/SoundTouch.wav", Wav(0.1));
  auto roots = Build(R"({"objects": [{"name": "Player", "components": [{"type": "ClipList",
      "fields": {"clips": ["SoundTouch"]}}]}]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto& clip = roots->front()->GetComponent<ClipList>()->clips.at(0);
  EXPECT_EQ(clip->Name(), "SoundTouch");
  EXPECT_FALSE(clip->IsDecoded());
  // Not read yet: what the file holds when the clip is first played is what plays.
  files->Add("sound/SoundTouch.wav", Wav(0.3));
  // Length is the first call that needs the samples, so it triggers the decoding; getting 0.3 and
  // not 0.1 proves they were read only now.
  EXPECT_DOUBLE_EQ(clip->Length(), 0.3);
  EXPECT_TRUE(clip->IsDecoded());
  // The cache hands out the same clip to a voice asking for the file.
  auto again = Cache().Load("sound/SoundTouch.wav", "SoundTouch", Content());
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again.Value(), clip);
}

// A long chunk ahead of the format hides it from the check of the header; the fault is
// reported when the clip is first played, and the clip plays nothing.
TEST_F(AudioClipCacheTest, AFaultBeyondTheHeaderIsReportedWhenTheClipIsFirstPlayed) {
  // The file is rebuilt as the 12-byte RIFF header, a LIST chunk of kHeadBytes filler, then the
  // original chunks. The filler pushes the format chunk past the part examined at scene load.
  const std::string good = Wav(0.1);
  std::string padded = good.substr(0, 12);
  const std::string pad(WavFile::kHeadBytes, 'x');
  // Appends the low byte first, as RIFF sizes are stored: 0x0104 becomes 04 01 00 00.
  auto put32 = [](std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  padded += "LIST";
  put32(padded, static_cast<std::uint32_t>(pad.size()));
  padded += pad;
  std::string rest = good.substr(12);
  // Skips the 8 bytes of chunk id and size, then 14 bytes of the format body, to the low byte of
  // the sample width. This relies on the encoder writing the format chunk first.
  rest[8 + 14] = 8;  // bits per sample in the 'fmt ' chunk: 8, which is not read
  padded += rest;
  // The header's size counts everything after its own first 8 bytes. It was copied from the
  // shorter file, so it is rewritten to cover the added chunk.
  const std::uint32_t riff = static_cast<std::uint32_t>(padded.size() - 8);
  for (int i = 0; i < 4; ++i) padded[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
  AddSound("SoundOdd", "sound/SoundOdd.wav", padded);
  auto roots = Build(R"({"objects": [{"name": "Player", "components": [{"type": "ClipList",
      "fields": {"clips": ["SoundOdd"]}}]}]})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto& clip = roots->front()->GetComponent<ClipList>()->clips.at(0);
  ScopedLogCapture log;
  // Asking for the frames triggers the failing decode. From then on the clip acts as an empty one,
  // with no frames, zero samples and zero length, and logs nothing more.
  EXPECT_EQ(clip->Frames(), 0u);
  EXPECT_EQ(clip->SampleAt(0, 0), 0.0f);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("audio clip 'SoundOdd'")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains("sound/SoundOdd.wav")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains("8 bits per sample")) << log.Lines()[0];
  EXPECT_EQ(clip->Length(), 0.0);  // said once
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AudioClipCacheTest, AMissingFileOfASceneFailsTheLoad) {
  // An entry may name a file that is absent, since AddEntry succeeds here; the scene load is what
  // reports it, without waiting for the clip to be played.
  ASSERT_TRUE(world.Service<AssetRegistry>()
                  .AddEntry(AssetEntry{"SoundGone", "audio", "sound/SoundGone.wav", {}, {}})
                  .Ok());
  auto roots = Build(R"({"objects": [{"name": "Player", "components": [{"type": "ClipList",
      "fields": {"clips": ["SoundGone"]}}]}]})");
  ASSERT_FALSE(roots.Ok());
  EXPECT_NE(roots.ErrorMessage().find("sound/SoundGone.wav"), std::string::npos)
      << roots.ErrorMessage();
}

}  // namespace
}  // namespace engine
