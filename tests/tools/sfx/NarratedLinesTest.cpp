// Which lines the content voices, and that every one of them ships as an audible clip the
// game can find.
#include "NarratedLines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KanaReading.h"
#include "Resample.h"
#include "engine/audio/WavFile.h"

namespace sfx {

// Found by the test's case names through the type's namespace.
void PrintTo(const NarratedLine& line, std::ostream* os) { *os << line.id; }

namespace {

namespace fs = std::filesystem;

// The macro has to come from the build. The shipped-content tests below read the real content
// folder through this path, while the fixture tests work on a temporary one.
const fs::path kContent = fs::path(RAILBOOK_SOURCE_DIR) / "content";

// Gives each test a small content folder of its own. The folder is named after the running test,
// so tests of this fixture running side by side in separate processes don't overwrite each other's
// files.
class NarratedLinesFixture : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("railbook_sfx_lines_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reaches TearDown, so leftovers are cleared before the folder is
    // made again.
    fs::remove_all(root_);
    fs::create_directories(root_ / "text");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Replaces the file if it exists, which lets a test call WriteStory and then swap one file for a
  // faulty one. The stream is a temporary, so it is closed and flushed by the end of the
  // statement, before the finder reads the folder.
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }

  // A story stage narrating two lines, a prefab that plays a third, a timeline balloon
  // speaking a fourth, and a puzzle whose hint is only shown.
  void WriteStory() {
    Write("scenes.json", R"({"scenes": [{"path": "Scenes/Story.scene.json"},
                                        {"path": "Scenes/Puzzle.scene.json"}]})");
    Write("assets.json", R"({"assets": [
      {"address": "Talker", "type": "prefab", "path": "Prefabs/Talker.prefab.json"},
      {"address": "StoryTimeline", "type": "timeline", "path": "Timelines/Story.timeline.json"}]})");
    Write("text/TextData.json", R"([
      {"Name": "Line1", "ja": "[森:もり]の えき", "en": "x"},
      {"Name": "Line2", "ja": "しゅっぱつ！", "en": "x"},
      {"Name": "Talk", "ja": "こんにちは", "en": "x"},
      {"Name": "Hint", "ja": "つなげよう", "en": "x"}])");
    Write("Scenes/Story.scene.json", R"({"objects": [
      {"name": "GameMode", "components": [{"type": "GameModeStory",
        "fields": {"textIds": ["Line1", "Line2"]}}]},
      {"name": "Director", "components": [{"type": "TimelinePlayer",
        "fields": {"timeline": "StoryTimeline"}}]},
      {"prefab": "Talker", "name": "Bot"}]})");
    // This text id sits in a component that only displays it, so "Hint" must not turn up among the
    // narrated lines although TextData has it.
    Write("Scenes/Puzzle.scene.json", R"({"objects": [
      {"name": "Hint", "components": [{"type": "RubyTextProData", "fields": {"text": "Hint"}}]}]})");
    Write("Prefabs/Talker.prefab.json", R"({"root": {"name": "Talker",
      "components": [{"type": "PlayVoice", "fields": {"voiceId": "Talk"}}]}})");
    // The balloon carries its words itself: "Hello" has no row in TextData, so the spoken text has
    // to come from the clip's own `text` field.
    Write("Timelines/Story.timeline.json", R"({"tracks": [{"name": "Balloons", "type": "clip",
      "clips": [{"start": 1, "duration": 2, "type": "BalloonPlayableAsset",
                 "fields": {"text": "やあ！", "voice": "Hello"}}]}]})");
  }

  fs::path root_;
};

// Joins id and text so that one vector comparison checks the ids, their texts and the order
// together.
std::vector<std::string> Ids(const std::vector<NarratedLine>& lines) {
  std::vector<std::string> ids;
  for (const NarratedLine& line : lines) ids.push_back(line.id + "=" + line.text);
  return ids;
}

// The expected list is in id order, not in the order of discovery: "Hello" comes from a timeline
// and still stands first. Ruby markup stays in the text, because SpokenText resolves it later.
TEST_F(NarratedLinesFixture, FindsTheLinesOfGameModesVoiceComponentsAndTimelineClips) {
  WriteStory();
  auto lines = FindNarratedLines(root_);
  ASSERT_TRUE(lines.Ok()) << lines.ErrorMessage();
  EXPECT_EQ(Ids(*lines), (std::vector<std::string>{"Hello=やあ！", "Line1=[森:もり]の えき",
                                                   "Line2=しゅっぱつ！", "Talk=こんにちは"}));
}

// Line1 is still valid here, so the error must single out Line9, the id with no row in TextData.
TEST_F(NarratedLinesFixture, AVoiceThatIsNoTextIdIsAnErrorNamingIt) {
  WriteStory();
  Write("Scenes/Story.scene.json", R"({"objects": [{"name": "GameMode", "components": [
    {"type": "GameModeStory", "fields": {"textIds": ["Line1", "Line9"]}}]}]})");
  auto lines = FindNarratedLines(root_);
  ASSERT_FALSE(lines.Ok());
  EXPECT_NE(lines.ErrorMessage().find("'Line9'"), std::string::npos) << lines.ErrorMessage();
}

// The puzzle scene narrates nothing, yet a syntax error in it must stop the search; skipping the
// file could silently lose lines.
TEST_F(NarratedLinesFixture, ABrokenSceneFileIsAnErrorNamingIt) {
  WriteStory();
  Write("Scenes/Puzzle.scene.json", R"({"objects": [)");
  auto lines = FindNarratedLines(root_);
  ASSERT_FALSE(lines.Ok());
  EXPECT_NE(lines.ErrorMessage().find("Scenes/Puzzle.scene.json"), std::string::npos)
      << lines.ErrorMessage();
}

// The shipped content: every voiced line is a clip in content/sound that can be heard.
std::vector<NarratedLine> ShippedLines() {
  // The cases are generated while tests are being registered, when no test is running that could
  // report an error. A failure therefore yields an empty list and no cases, and the next test
  // repeats the search to show the message.
  auto lines = FindNarratedLines(kContent);
  return lines.Ok() ? *lines : std::vector<NarratedLine>{};
}

// Guards the generated suite below: if the search failed, or found nothing, that suite would have
// no cases and so nothing to fail. Asking for one known id rules this out.
TEST(ShippedNarrationTest, TheContentsLinesAreFoundAndIncludeThePrologue) {
  auto lines = FindNarratedLines(kContent);
  ASSERT_TRUE(lines.Ok()) << lines.ErrorMessage();
  std::vector<std::string> ids;
  for (const NarratedLine& line : *lines) ids.push_back(line.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "Prologue001"), ids.end());
}

class ShippedVoiceTest : public testing::TestWithParam<NarratedLine> {};

TEST_P(ShippedVoiceTest, IsAnAudibleClipRegisteredAtItsId) {
  const NarratedLine& line = GetParam();
  auto clip = engine::WavFile::Load((kContent / "sound" / (line.id + ".wav")).string());
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  const engine::AudioClip& c = *clip.Value();
  EXPECT_EQ(c.SampleRate(), kShippedRate);
  EXPECT_EQ(c.Channels(), 1);
  // Long enough for every mora of its reading at a storyteller's pace.
  auto phones = ReadKana(SpokenText(line.text));
  ASSERT_TRUE(phones.Ok()) << phones.ErrorMessage();
  // Pauses are left out because they add time without a sound. Five sounding phones, for example,
  // require a clip longer than 5 * 0.12 = 0.6 seconds.
  const auto morae = std::count_if(phones->begin(), phones->end(),
                                   [](const Phone& p) { return p.kind != Phone::Kind::Pause; });
  EXPECT_GT(c.Length(), 0.12 * static_cast<double>(morae)) << line.text;
  int peak = 0;
  for (std::int16_t s : c.Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Integer division makes the limit 10922, about a third of full scale for 16-bit samples.
  EXPECT_GT(peak, 32768 / 3) << "too quiet";
  // A last sample far from zero would be heard as a jump to silence. The limit of 64 is about 0.2%
  // of full scale.
  EXPECT_LT(std::abs(static_cast<int>(c.Samples().back())), 64) << "ends in a click";

  std::ifstream in(kContent / "assets.json");
  // A missing or malformed manifest makes parse throw, which GoogleTest reports as a failure of
  // this case.
  const auto manifest = nlohmann::json::parse(in);
  const auto& assets = manifest.at("assets");
  // The default for a missing "address" lets the search pass over such an entry instead of
  // throwing.
  const auto entry = std::find_if(assets.begin(), assets.end(), [&](const nlohmann::json& a) {
    return a.value("address", "") == line.id;
  });
  // This has to be an ASSERT: the checks after it dereference `entry`, which must not be the end
  // iterator.
  ASSERT_NE(entry, assets.end()) << "assets.json has no entry for " << line.id;
  EXPECT_EQ(entry->value("type", ""), "audio");
  EXPECT_EQ(entry->value("path", ""), "sound/" + line.id + ".wav");
  EXPECT_EQ(entry->value("labels", nlohmann::json::array()), nlohmann::json::array({"Voice"}));
}

// The id becomes part of the test's name, so voiced ids must be unique and made of letters, digits
// and underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Content, ShippedVoiceTest, testing::ValuesIn(ShippedLines()),
                         [](const testing::TestParamInfo<NarratedLine>& info) {
                           return info.param.id;
                         });

}  // namespace
}  // namespace sfx
