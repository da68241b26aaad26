// Every sound the game names is shipped in content/sound, decodes, and is the kind of
// clip its channel expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/WavFile.h"
#include "engine/core/World.h"

namespace engine {
namespace {

const std::filesystem::path kContent = std::filesystem::path(RAILBOOK_SOURCE_DIR) / "content";
const std::filesystem::path kSounds = kContent / "sound";

enum class Kind { Se, Bgm, Voice };

struct Sound {
  const char* id;
  Kind kind;
};

void PrintTo(const Sound& s, std::ostream* os) { *os << s.id; }

const std::vector<Sound>& Sounds() {
  static const std::vector<Sound> sounds = {
      {"SoundTouch", Kind::Se},          {"SoundHeart1", Kind::Se},
      {"SoundHeart2", Kind::Se},         {"SoundConnect", Kind::Se},
      {"SoundDisconnect", Kind::Se},     {"SoundCantMove", Kind::Se},
      {"SoundRattle", Kind::Se},         {"SoundUIClick", Kind::Se},
      {"SoundPageFlip", Kind::Se},       {"SoundStamp", Kind::Se},
      {"SoundCracker", Kind::Se},        {"SoundClappingHands", Kind::Se},
      {"SoundBgmMainMenu", Kind::Bgm},   {"SoundBgmMountain01", Kind::Bgm},
      {"SoundBgmMountain02", Kind::Bgm}, {"SoundBgmMountain03", Kind::Bgm},
      {"SoundBgmForest01", Kind::Bgm},   {"SoundBgmForest02", Kind::Bgm},
      {"SoundBgmSea", Kind::Bgm},        {"SoundBgmNight", Kind::Bgm},
      {"OutGameTitle01", Kind::Voice},   {"OutGameTitle02", Kind::Voice},
      {"OutGameClear01", Kind::Voice},   {"OutGameClear02", Kind::Voice},
      {"OutGameClear03", Kind::Voice},   {"OutGameClear04", Kind::Voice},
      {"OutGameClear05", Kind::Voice},
  };
  return sounds;
}

class ShippedSoundTest : public testing::TestWithParam<Sound> {};

TEST_P(ShippedSoundTest, DecodesAsAnAudibleMonoClipOfItsChannelsLength) {
  const Sound& sound = GetParam();
  auto clip = WavFile::Load((kSounds / (std::string(sound.id) + ".wav")).string());
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  const AudioClip& c = *clip.Value();
  EXPECT_EQ(c.Name(), sound.id);
  // Effects keep their crisp top end; music and voices are shipped smaller.
  EXPECT_EQ(c.SampleRate(), sound.kind == Kind::Se ? 22050 : 16000);
  EXPECT_EQ(c.Channels(), 1);
  switch (sound.kind) {
    case Kind::Se:
      EXPECT_GT(c.Length(), 0.05);
      EXPECT_LT(c.Length(), 1.5);
      break;
    case Kind::Bgm:
      // A piece a parent can hear for an hour: a minute or more before it repeats.
      EXPECT_GE(c.Length(), 60.0);
      EXPECT_LE(c.Length(), 90.0);
      break;
    case Kind::Voice:
      EXPECT_GE(c.Length(), 1.0);
      EXPECT_LE(c.Length(), 2.0);
      break;
  }
  int peak = 0;
  int clipped = 0;
  for (std::int16_t s : c.Samples()) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (s >= 32767 || s <= -32767) ++clipped;
  }
  EXPECT_GT(peak, 32768 / 3) << "too quiet";
  EXPECT_EQ(clipped, 0) << "clipped samples";
  if (sound.kind == Kind::Bgm) {
    // A loop must join up: the step from its last sample to its first is no larger than
    // the steps between neighbouring samples on either side of the seam.
    const std::vector<std::int16_t>& s = c.Samples();
    const std::size_t near = 1000;  // about 60 ms
    int nearby = 0;
    for (std::size_t i = 1; i < near; ++i) {
      nearby = std::max(nearby, std::abs(s[i] - s[i - 1]));
      nearby = std::max(nearby, std::abs(s[s.size() - i] - s[s.size() - i - 1]));
    }
    const int seam = std::abs(s.back() - s.front());
    EXPECT_LE(seam, nearby) << "a click where the loop restarts";
  } else {
    // One-shots end in silence rather than a click.
    EXPECT_LT(std::abs(static_cast<int>(c.Samples().back())), 64);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedSoundTest, testing::ValuesIn(Sounds()),
                         [](const testing::TestParamInfo<Sound>& info) {
                           return std::string(info.param.id);
                         });

// The narrated lines' voices come and go with the story's text: each is an audio asset.
TEST(ShippedSoundsTest, NothingElseIsShippedAndAllOfItStaysSmall) {
  std::set<std::string> expected;
  for (const Sound& s : Sounds()) expected.insert(std::string(s.id) + ".wav");
  World world;
  world.Service<ContentLocator>().SetRoot(kContent);
  auto& assets = world.Service<AssetRegistry>();
  ASSERT_TRUE(assets.LoadManifest("assets.json").Ok());
  for (const AssetEntry* voice : assets.EntriesWithLabel("Voice")) {
    EXPECT_EQ(voice->path, "sound/" + voice->address + ".wav");
    expected.insert(voice->address + ".wav");
  }
  std::uintmax_t bytes = 0;
  std::set<std::string> wavs;
  for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
    if (entry.path().extension() != ".wav") continue;
    wavs.insert(entry.path().filename().string());
    bytes += entry.file_size();
  }
  EXPECT_EQ(wavs, expected);
  // Mono 16000 Hz: a minute of music is 1.9 MB.
  EXPECT_LT(bytes, 40u * 1024u * 1024u);
}

TEST(ShippedSoundsTest, TheListOfSoundsNamesEveryId) {
  std::ifstream in(kSounds / "README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(readme.empty());
  for (const Sound& s : Sounds()) {
    EXPECT_NE(readme.find(std::string("`") + s.id + "`"), std::string::npos) << s.id;
  }
}

TEST(ShippedSoundsTest, EverySoundIsAnAudioAssetAtItsId) {
  World world;
  world.Service<ContentLocator>().SetRoot(kContent);
  auto& assets = world.Service<AssetRegistry>();
  const Status manifest = assets.LoadManifest("assets.json");
  ASSERT_TRUE(manifest.Ok()) << manifest.ErrorMessage();
  for (const Sound& s : Sounds()) {
    const AssetEntry* entry = assets.FindEntry(s.id);
    ASSERT_NE(entry, nullptr) << s.id;
    EXPECT_EQ(entry->type, "audio") << s.id;
    auto asset = assets.LoadNow(s.id);
    ASSERT_TRUE(asset.Ok()) << asset.ErrorMessage();
    auto clip = world.Service<AudioClipCache>().Load(*asset.Value(), assets.Content());
    ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
    EXPECT_EQ((*clip)->Name(), s.id);
  }
}

}  // namespace
}  // namespace engine
