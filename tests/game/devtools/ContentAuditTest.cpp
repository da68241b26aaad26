#include "game/devtools/ContentAudit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "support/FileText.h"

namespace game {
namespace {

const std::filesystem::path kContent = RAILBOOK_SOURCE_DIR "/content";

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// A small content folder in memory: a text table, a sound player with one music and one
// sound effect, and the scenes a case brings.
class ContentAuditTest : public testing::Test {
 protected:
  ContentAuditTest() {
    RegisterGameComponents(world_.Service<engine::ComponentRegistry>());
    const std::string wav = test::FileText(kContent / "sound/SoundTouch.wav");
    files_->Add("sound/SoundTouch.wav", wav);
    files_->Add("sound/SoundBgmSea.wav", wav);
    files_->Add("sound/Line01.wav", wav);
    files_->Add("text/TextData.json", R"([
      {"Name": "Hello", "ja": "こんにちは", "en": "Hello"},
      {"Name": "Line01", "ja": "いち", "en": "One"},
      {"Name": "Line02", "ja": "に", "en": "Two"}])");
    files_->Add("assets.json", R"({"assets": [
      {"address": "TextData", "type": "text", "path": "text/TextData.json"},
      {"address": "SoundTouch", "type": "audio", "path": "sound/SoundTouch.wav"},
      {"address": "SoundBgmSea", "type": "audio", "path": "sound/SoundBgmSea.wav"},
      {"address": "Line01", "type": "audio", "path": "sound/Line01.wav"},
      {"address": "SoundPlayer", "type": "prefab", "path": "Prefabs/SoundPlayer.prefab.json"},
      {"address": "Label", "type": "prefab", "path": "Prefabs/Label.prefab.json"}]})");
    files_->Add("Prefabs/SoundPlayer.prefab.json", R"({"root": {"name": "SoundPlayer",
      "components": [{"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"},
        {"type": "SoundPlayer", "fields": {"Bgms": ["SoundBgmSea"], "Ses": ["SoundTouch"]}}]}})");
    // A text-id label whose text a scene sets through an override.
    files_->Add("Prefabs/Label.prefab.json", R"({"root": {"name": "Label", "children": [
      {"name": "Text", "components": [{"type": "Text", "fields": {"text": "Hello"}},
                                      {"type": "RubyTextData"}]}]}})");
  }

  void Scenes(const std::string& buildList) { files_->Add("scenes.json", buildList); }
  void Scene(const std::string& path, const std::string& objects) {
    files_->Add(path, "{\"objects\": [" + objects + "]}");
  }

  ContentFindings Audit() {
    world_.Service<engine::ContentLocator>().SetSource(files_);
    ContentAuditOptions options;
    options.programIds = false;
    return AuditContent(world_, options);
  }

  engine::World world_;
  std::shared_ptr<engine::MemoryContentSource> files_ =
      std::make_shared<engine::MemoryContentSource>();
};

constexpr const char* kStory = R"({"name": "GameMode", "components": [
  {"type": "GameModeStory", "fields": {"textIds": ["Line01", "Line02"], "bgm": "SoundBgmSea"}}]},
  {"name": "Label", "prefab": "Label"},
  {"name": "Button", "components": [{"type": "PlaySeButton", "fields": {"seId": "SoundTouch"}}]})";

TEST_F(ContentAuditTest, ContentNamingWhatIsThereHasNoProblemAndASilentLineIsANote) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", kStory);
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems), "");
  EXPECT_NE(
      Joined(found.notes)
          .find("Scenes/Stage/000000_Story.scene.json: 1 narrated line(s) have no voice clip and "
                "are read in silence: Line02\n"),
      std::string::npos)
      << Joined(found.notes);
}

struct BadCase {
  const char* name;
  const char* objects;
  const char* problem;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ContentAuditBadTest : public ContentAuditTest, public testing::WithParamInterface<BadCase> {};

TEST_P(ContentAuditBadTest, IsOneLineNamingTheFileAndTheId) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", GetParam().objects);
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems),
            std::string("Scenes/Stage/000000_Story.scene.json: ") + GetParam().problem + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentAuditBadTest,
    testing::Values(
        BadCase{"MissingLine",
                R"({"name": "GameMode", "components": [
                  {"type": "GameModeStory", "fields": {"textIds": ["Line01", "Line09"]}}]})",
                "object 'GameMode', component 'GameModeStory', field 'textIds': no text "
                "\"Line09\" in text/TextData.json"},
        BadCase{"MissingTextThroughAnOverride",
                R"({"name": "Title", "prefab": "Label", "overrides": [
                  {"path": "Text", "type": "Text", "fields": {"text": "Helo"}}]})",
                "object 'Title/Text', component 'Text', field 'text': no text \"Helo\" in "
                "text/TextData.json"},
        BadCase{"MissingBalloonSpeech",
                R"({"name": "Balloon", "components": [{"type": "SpeechBalloon", "fields": {
                  "speechList": [{"text": "Hello"}, {"text": "Bye"}]}}],
                  "children": [{"name": "Text", "components": [
                    {"type": "RichText", "fields": {"text": "Line01"}}]}]})",
                "object 'Balloon', component 'SpeechBalloon', field 'speechList': no text "
                "\"Bye\" in text/TextData.json"},
        BadCase{"MissingSoundEffect",
                R"({"name": "Button", "components": [
                  {"type": "PlaySeButton", "fields": {"seId": "SoundTuoch"}}]})",
                "object 'Button', component 'PlaySeButton', field 'seId': no sound effect "
                "\"SoundTuoch\" among the sound player's Ses"},
        BadCase{"MissingMusic",
                R"({"name": "GameMode", "components": [
                  {"type": "GameModeStory", "fields": {"bgm": "SoundBgmMoon"}}]})",
                "object 'GameMode', component 'GameModeStory', field 'bgm': no music "
                "\"SoundBgmMoon\" among the sound player's Bgms"},
        BadCase{"MissingVoice",
                R"({"name": "Voice", "components": [
                  {"type": "PlayVoice", "fields": {"voiceId": "Line02"}}]})",
                "object 'Voice', component 'PlayVoice', field 'voiceId': no voice clip "
                "\"Line02\" among the audio assets"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentAuditTest, AStageOutOfOrderInTheBuildListIsAProblem) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"},
                        {"path": "Scenes/Stage/000002_Puzzle.scene.json"},
                        {"path": "Scenes/Stage/000001_Puzzle.scene.json"}]})");
  for (const char* stage : {"000000_Story", "000001_Puzzle", "000002_Puzzle"}) {
    Scene(std::string("Scenes/Stage/") + stage + ".scene.json", R"({"name": "Camera"})");
  }
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems),
            "scenes.json: '000002_Puzzle' (Scenes/Stage/000002_Puzzle.scene.json) follows "
            "'000000_Story': story 0 has no stage 000001\n"
            "scenes.json: '000001_Puzzle' (Scenes/Stage/000001_Puzzle.scene.json) comes after "
            "'000002_Puzzle'; stages stand in ascending order\n");
}

TEST_F(ContentAuditTest, AMisnumberedStageIsAProblem) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"},
                        {"path": "Scenes/Stage/0001_Puzzle.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", R"({"name": "Camera"})");
  Scene("Scenes/Stage/0001_Puzzle.scene.json", R"({"name": "Camera"})");
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems),
            "scenes.json: '0001_Puzzle' (Scenes/Stage/0001_Puzzle.scene.json) is a stage scene "
            "whose name does not begin with six digits and '_'\n");
}

// An animation plays its sound effects by events of its controller.
TEST_F(ContentAuditTest, AControllersSoundEffectEventNamingNoClipIsAProblemOfTheController) {
  files_->Add("animation/Wave.controller.json", R"({"parameters": [], "layers": [
    {"name": "Base", "states": [{"name": "Wave", "default": true, "length": 1, "events": [
      {"time": 0.5, "function": "PlaySe", "string": "SoundTouch"},
      {"time": 1, "function": "PlaySe", "string": "SoundWave"}]}]}]})");
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", R"({"name": "Flag", "components": [
    {"type": "Animator", "fields": {"controller": "animation/Wave.controller.json"}}]})");
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems),
            "animation/Wave.controller.json: state 'Wave', event PlaySe: no sound effect "
            "\"SoundWave\" among the sound player's Ses\n");
}

TEST_F(ContentAuditTest, AnAudioAssetWithoutItsFileIsAProblem) {
  files_->Add("assets.json", R"({"assets": [
      {"address": "TextData", "type": "text", "path": "text/TextData.json"},
      {"address": "SoundGone", "type": "audio", "path": "sound/SoundGone.wav"}]})");
  Scenes(R"({"scenes": []})");
  const ContentFindings found = Audit();
  EXPECT_NE(Joined(found.problems)
                .find("assets.json: audio \"SoundGone\": no file sound/SoundGone.wav\n"),
            std::string::npos)
      << Joined(found.problems);
}

// Every scene the game lists, every test scene built from the game's components, every
// prefab, timeline and controller: what they name is there, and the stages are numbered
// as the game relies on.
TEST(ShippedContentAuditTest, TheShippedContentNamesOnlyWhatIsThere) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(kContent);
  RegisterGameComponents(world.Service<engine::ComponentRegistry>());
  ContentAuditOptions options;
  // The test scenes that need the engine's own test components have their own check.
  std::set<std::string> engineTestScenes;
  const auto listed = nlohmann::json::parse(test::FileText(kContent / "Tests/scenes.json"));
  for (const auto& scene : listed["scenes"])
    engineTestScenes.insert(scene["path"].get<std::string>());
  for (const auto& file : std::filesystem::recursive_directory_iterator(kContent / "Tests")) {
    const std::string path = file.path().lexically_relative(kContent).generic_string();
    if (path.ends_with(".scene.json") && !engineTestScenes.count(path)) {
      options.extraScenes.push_back(path);
    }
  }
  EXPECT_FALSE(options.extraScenes.empty());
  const ContentFindings found = AuditContent(world, options);
  EXPECT_EQ(Joined(found.problems), "");
}

}  // namespace
}  // namespace game
