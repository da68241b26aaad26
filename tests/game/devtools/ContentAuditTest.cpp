/*
 * Feeds the content audit small sets of files held in memory and compares its problems, warnings
 * and notes word for word, then runs it over the shipped content. The shared fixture brings valid
 * assets, and each case adds a build list and scenes that are right or have a fault to be named.
 * The files must all be added before Audit is called, because that is where they become the
 * world's content. Most cases compare the full list of problems, so an unexpected extra line fails
 * them too.
 */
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

// The shipped check audits this folder itself; the in-memory cases borrow one sound file from it.
const std::filesystem::path kContent = RAILBOOK_SOURCE_DIR "/content";

// Ends every line with a newline, so one string comparison covers the text, number and order of
// the findings, and an empty list gives an empty string.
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
    // The audit needs the game's component types to read the scenes, so they are registered before
    // any case runs.
    RegisterGameComponents(world_.Service<engine::ComponentRegistry>());
    const std::string wav = test::FileText(kContent / "sound/SoundTouch.wav");
    // One real sound file serves under three paths, so the cases need no sound data of their own.
    files_->Add("sound/SoundTouch.wav", wav);
    files_->Add("sound/SoundBgmSea.wav", wav);
    files_->Add("sound/Line01.wav", wav);
    // "Line02" has a text but no audio entry in the asset list below. The cases about lines read
    // in silence rest on this gap.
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
      {"address": "Label", "type": "prefab", "path": "Prefabs/Label.prefab.json"},
      {"address": "StageBase", "type": "prefab", "path": "Prefabs/StageBase.prefab.json"}]})");
    // These two lists are what music and sound effect ids are checked against: "SoundBgmSea" is
    // the one known music and "SoundTouch" the one known effect.
    files_->Add("Prefabs/SoundPlayer.prefab.json", R"({"root": {"name": "SoundPlayer",
      "components": [{"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"},
        {"type": "SoundPlayer", "fields": {"Bgms": ["SoundBgmSea"], "Ses": ["SoundTouch"]}}]}})");
    // What every puzzle stage builds on.
    files_->Add("Prefabs/StageBase.prefab.json", R"({"root": {"name": "StageBase", "children": [
      {"name": "GameMode", "components": [{"type": "GameModePuzzle"}]}]}})");
    // A text-id label whose text a scene sets through an override.
    files_->Add("Prefabs/Label.prefab.json", R"({"root": {"name": "Label", "children": [
      {"name": "Text", "components": [{"type": "Text", "fields": {"text": "Hello"}},
                                      {"type": "RubyTextData"}]}]}})");
  }

  // Stores the build list, which names the scenes the audit goes through.
  void Scenes(const std::string& buildList) { files_->Add("scenes.json", buildList); }
  // Takes the objects as a comma-separated run without brackets and wraps them in the array, so
  // one string may hold several objects, as kStory does.
  void Scene(const std::string& path, const std::string& objects) {
    files_->Add(path, "{\"objects\": [" + objects + "]}");
  }

  // Hands the collected files to the world and runs the audit. The programIds option is switched
  // off for these cases, while the shipped check below leaves it as it is by default.
  ContentFindings Audit() {
    world_.Service<engine::ContentLocator>().SetSource(files_);
    ContentAuditOptions options;
    options.programIds = false;
    return AuditContent(world_, options);
  }

  engine::World world_;
  // Shared, because the content locator is given the same source the cases add their files to.
  std::shared_ptr<engine::MemoryContentSource> files_ =
      std::make_shared<engine::MemoryContentSource>();
};

// Three objects whose ids all exist: a story with two lines and music, a label from the prefab,
// and a button with its sound. Only the voice of "Line02" is missing.
constexpr const char* kStory = R"({"name": "GameMode", "components": [
  {"type": "GameModeStory", "fields": {"textIds": ["Line01", "Line02"], "bgm": "SoundBgmSea"}}]},
  {"name": "Label", "prefab": "Label"},
  {"name": "Button", "components": [{"type": "PlaySeButton", "fields": {"seId": "SoundTouch"}}]})";

TEST_F(ContentAuditTest, ContentNamingWhatIsThereHasNoProblemAndASilentLineIsAWarning) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", kStory);
  const ContentFindings found = Audit();
  // Text and sound ids are all known, so the missing voice must turn up among the warnings alone.
  EXPECT_EQ(Joined(found.problems), "");
  EXPECT_EQ(
      Joined(found.warnings),
      "Scenes/Stage/000000_Story.scene.json: 1 narrated line(s) have no voice clip and are read "
      "in silence: Line02\n");
  ASSERT_FALSE(found.notes.empty());
  // A story that ends early in the list is only a note. A gap in front of a later stage is a
  // problem, as the case with the stages out of order shows.
  EXPECT_EQ(found.notes.front(), "scenes.json: story 0 has no stage 000001-000007 yet");
}

// Voices are recorded while stories are written: a clip not there yet is read in silence.
TEST_F(ContentAuditTest, AMissingVoiceClipIsAWarningNamingTheFileAndTheIdNotAProblem) {
  Scenes(R"({"scenes": [{"path": "Scenes/Voice.scene.json"}]})");
  // Two objects with the same component: "Line02" has no clip and "Line01" has one, so exactly one
  // warning is expected.
  Scene("Scenes/Voice.scene.json", R"({"name": "Voice", "components": [
    {"type": "PlayVoice", "fields": {"voiceId": "Line02"}}]},
    {"name": "Heard", "components": [{"type": "PlayVoice", "fields": {"voiceId": "Line01"}}]})");
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems), "");
  EXPECT_EQ(Joined(found.warnings),
            "Scenes/Voice.scene.json: object 'Voice', component 'PlayVoice', field "
            "'voiceId': no voice clip \"Line02\" among the audio assets; it plays in silence\n");
}

// One faulty scene: the objects to put into it and the expected message without the scene's path,
// which the test adds in front.
struct BadCase {
  const char* name;
  const char* objects;
  const char* problem;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ContentAuditBadTest : public ContentAuditTest, public testing::WithParamInterface<BadCase> {};

TEST_P(ContentAuditBadTest, IsOneLineNamingTheFileAndTheId) {
  Scenes(R"({"scenes": [{"path": "Scenes/Case.scene.json"}]})");
  Scene("Scenes/Case.scene.json", GetParam().objects);
  const ContentFindings found = Audit();
  // Compares the whole list, so the valid ids standing beside the faulty one must not be reported.
  EXPECT_EQ(Joined(found.problems),
            std::string("Scenes/Case.scene.json: ") + GetParam().problem + "\n");
}

// Each case has one wrong id among valid ones. In the override case the prefab's own "Hello"
// exists, so only the override's "Helo" can be at fault, and its path starts with the instance's
// name "Title" rather than the prefab's. In the balloon case "Hello" and the child's "Line01" are
// known, which leaves "Bye".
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
                "\"SoundBgmMoon\" among the sound player's Bgms"}),
    [](const auto& info) { return std::string(info.param.name); });

// The smallest scenes that run one game mode; they name no texts or sounds, so nothing but the
// mode and the stage's name can be reported.
constexpr const char* kStoryMode =
    R"({"name": "GameMode", "components": [{"type": "GameModeStory"}]})";
constexpr const char* kPuzzleMode =
    R"({"name": "GameMode", "components": [{"type": "GameModePuzzle"}]})";

// The stage is the scene's file name without folder and ending; its kind word decides which modes
// are allowed.
struct ModeCase {
  const char* name;
  const char* stage;
  const char* objects;
  const char* problem;  // "" when the stage is right
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class StageGameModeTest : public ContentAuditTest, public testing::WithParamInterface<ModeCase> {};

// A stage runs the game mode its name promises, and only one; a puzzle's may come from the
// stage-base prefab.
TEST_P(StageGameModeTest, IsCheckedAgainstTheKindWord) {
  // The opening story is in the list for every case, so a puzzle numbered 000001 follows it in
  // order and brings no numbering problem of its own.
  const std::string opening = "Scenes/Stage/000000_Story.scene.json";
  const std::string path = std::string("Scenes/Stage/") + GetParam().stage + ".scene.json";
  std::string list = "{\"path\": \"" + opening + "\"}";
  // The story cases are the opening themselves, so their path must not be listed twice. For
  // "000001_Puzzle" the list becomes the opening and then the puzzle.
  if (path != opening) {
    Scene(opening, kStoryMode);
    list += ", {\"path\": \"" + path + "\"}";
  }
  Scenes("{\"scenes\": [" + list + "]}");
  Scene(path, GetParam().objects);
  const std::string problem = GetParam().problem;
  // An empty expectation stands for no problem at all, so the path is put in front only when there
  // is a message.
  EXPECT_EQ(Joined(Audit().problems), problem.empty() ? "" : path + ": " + problem + "\n");
}

// A story stage accepts two modes and a puzzle stage one. The case with the stage base shows that
// a mode on a prefab's child counts. In TwoModes one mode comes from the prefab and one from the
// scene, so two of the same type are still one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageGameModeTest,
    testing::Values(
        ModeCase{"StoryRunsStory", "000000_Story", kStoryMode, ""},
        ModeCase{"StoryRunsPrologue", "000000_Story",
                 R"({"name": "GameMode", "components": [{"type": "GameModePrologue"}]})", ""},
        ModeCase{"PuzzleThroughTheStageBase", "000001_Puzzle",
                 R"({"name": "Stage", "prefab": "StageBase"})", ""},
        ModeCase{"PuzzleRunsStory", "000001_Puzzle", kStoryMode,
                 "the puzzle stage runs GameModeStory; it needs GameModePuzzle"},
        ModeCase{"StoryRunsPuzzle", "000000_Story", kPuzzleMode,
                 "the story stage runs GameModePuzzle; it needs GameModeStory or "
                 "GameModePrologue"},
        ModeCase{"NoMode", "000001_Puzzle", R"({"name": "Camera"})",
                 "the puzzle stage has no game mode; it needs GameModePuzzle"},
        ModeCase{"TwoModes", "000001_Puzzle",
                 R"({"name": "Stage", "prefab": "StageBase", "components": [
                   {"type": "GameModePuzzle"}]})",
                 "the puzzle stage has 2 game modes (GameModePuzzle, GameModePuzzle); a scene "
                 "runs one"}),
    [](const auto& info) { return std::string(info.param.name); });

// The scenes themselves run the right modes, so the order of the list is the only fault.
TEST_F(ContentAuditTest, AStageOutOfOrderInTheBuildListIsAProblem) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"},
                        {"path": "Scenes/Stage/000002_Puzzle.scene.json"},
                        {"path": "Scenes/Stage/000001_Puzzle.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", kStoryMode);
  Scene("Scenes/Stage/000001_Puzzle.scene.json", kPuzzleMode);
  Scene("Scenes/Stage/000002_Puzzle.scene.json", kPuzzleMode);
  const ContentFindings found = Audit();
  // Each entry is compared with the one before it. 000002 after 000000 skips 000001, which gives
  // the first line; 000001 after 000002 steps back, which gives the second.
  EXPECT_EQ(Joined(found.problems),
            "scenes.json: '000002_Puzzle' (Scenes/Stage/000002_Puzzle.scene.json) follows "
            "'000000_Story': story 0 has no stage 000001\n"
            "scenes.json: '000001_Puzzle' (Scenes/Stage/000001_Puzzle.scene.json) comes after "
            "'000002_Puzzle'; stages stand in ascending order\n");
}

TEST_F(ContentAuditTest, AMisnumberedStageIsAProblem) {
  Scenes(R"({"scenes": [{"path": "Scenes/Stage/000000_Story.scene.json"},
                        {"path": "Scenes/Stage/0001_Puzzle.scene.json"}]})");
  Scene("Scenes/Stage/000000_Story.scene.json", kStoryMode);
  Scene("Scenes/Stage/0001_Puzzle.scene.json", kPuzzleMode);
  const ContentFindings found = Audit();
  // Four digits instead of six. The name is the one thing reported, with no further line about the
  // order or mode of this stage.
  EXPECT_EQ(Joined(found.problems),
            "scenes.json: '0001_Puzzle' (Scenes/Stage/0001_Puzzle.scene.json) is a stage scene "
            "whose name does not begin with six digits and '_'\n");
}

// An animation plays its sound effects by events of its controller.
TEST_F(ContentAuditTest, AControllersSoundEffectEventNamingNoClipIsAProblemOfTheController) {
  // The first event names a known effect and the second an unknown one, so only "SoundWave" may be
  // reported.
  files_->Add("animation/Wave.controller.json", R"({"parameters": [], "layers": [
    {"name": "Base", "states": [{"name": "Wave", "default": true, "length": 1, "events": [
      {"time": 0.5, "function": "PlaySe", "string": "SoundTouch"},
      {"time": 1, "function": "PlaySe", "string": "SoundWave"}]}]}]})");
  Scenes(R"({"scenes": [{"path": "Scenes/Wave.scene.json"}]})");
  // The scene reaches the controller through its Animator, yet the problem is filed under the
  // controller's path, where the id is written.
  Scene("Scenes/Wave.scene.json", R"({"name": "Flag", "components": [
    {"type": "Animator", "fields": {"controller": "animation/Wave.controller.json"}}]})");
  const ContentFindings found = Audit();
  EXPECT_EQ(Joined(found.problems),
            "animation/Wave.controller.json: state 'Wave', event PlaySe: no sound effect "
            "\"SoundWave\" among the sound player's Ses\n");
}

TEST_F(ContentAuditTest, AnAudioAssetWithoutItsFileIsAProblem) {
  // Takes the place of the fixture's asset list and names a sound file that was never added.
  files_->Add("assets.json", R"({"assets": [
      {"address": "TextData", "type": "text", "path": "text/TextData.json"},
      {"address": "SoundGone", "type": "audio", "path": "sound/SoundGone.wav"}]})");
  Scenes(R"({"scenes": []})");
  const ContentFindings found = Audit();
  // Searches for its one line instead of comparing the whole list, since the shorter asset list
  // may give rise to other problems as well.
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
  // This list names the test scenes to leave out; the ones found on disk but not in it are audited
  // as extra scenes.
  const auto listed = nlohmann::json::parse(test::FileText(kContent / "Tests/scenes.json"));
  for (const auto& scene : listed["scenes"])
    engineTestScenes.insert(scene["path"].get<std::string>());
  for (const auto& file : std::filesystem::recursive_directory_iterator(kContent / "Tests")) {
    // Made relative to the content folder and written with forward slashes on every platform, so
    // that it can be compared with the paths in the list.
    const std::string path = file.path().lexically_relative(kContent).generic_string();
    if (path.ends_with(".scene.json") && !engineTestScenes.count(path)) {
      options.extraScenes.push_back(path);
    }
  }
  // Without an extra scene the check would pass while leaving out all the test scenes, for
  // instance if they were moved.
  EXPECT_FALSE(options.extraScenes.empty());
  const ContentFindings found = AuditContent(world, options);
  // Only problems fail the shipped content. Warnings, such as a line without a voice, and notes
  // are let through.
  EXPECT_EQ(Joined(found.problems), "");
}

}  // namespace
}  // namespace game
