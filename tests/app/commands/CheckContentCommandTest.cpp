/*
 * Tests a content check at two levels: a function that runs named scenes headless and returns
 * their problems as lines, and the check-content verb, which prints problems and turns them into
 * an exit code. One test runs the real content and expects no problem. The fixture tests use a
 * temporary mirror of that content, linked entry by entry, with a build list and broken scenes of
 * its own. Errors make the verb exit with 1, while a missing voice clip only warns and leaves the
 * code at 0.
 */
#include "app/commands/CheckContentCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/CommandLine.h"
#include "app/commands/SceneRunCheck.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "support/FileText.h"
#include "support/TempDirectory.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// RAILBOOK_SOURCE_DIR has to be a string literal, because it is joined to "/content" at compile
// time. It also has to be absolute: the fixture below uses these paths as link targets, and a
// relative target would be looked up from the temporary directory.
const fs::path kContent = RAILBOOK_SOURCE_DIR "/content";
// Long enough for the splash to hand over, a story stage's balloons to show and a
// puzzle's start window to come and go.
constexpr int kFrames = 150;

// Ends every line with a break, so no lines give "" and {"a", "b"} gives "a\nb\n". Comparing the
// joined text makes a failing test print the problems themselves.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Every scene of the build list, and every test scene the game's components make, starts
// and runs headless without an error in the log.
TEST(SceneRunCheckTest, EveryShippedSceneRunsWithoutAnError) {
  std::vector<std::string> scenes;
  {
    // This world only serves to read the build list. It ends with the block, before the scenes
    // run; the names outlive it as copies.
    engine::World world;
    world.Service<engine::ContentLocator>().SetRoot(kContent);
    auto& list = world.Service<engine::SceneManager>();
    ASSERT_TRUE(list.LoadBuildList("scenes.json").Ok());
    for (int i = 0; i < list.SceneCountInBuildSettings(); ++i) {
      scenes.push_back(list.GetBuildEntry(i)->name);
    }
  }
  std::set<std::string> engineTestScenes;
  const auto listed = nlohmann::json::parse(test::FileText(kContent / "Tests/scenes.json"));
  for (const auto& scene : listed["scenes"])
    engineTestScenes.insert(scene["path"].get<std::string>());
  for (const auto& file : fs::recursive_directory_iterator(kContent / "Tests")) {
    // Listed paths are compared as text, so each file path is made relative to the content root
    // with forward slashes, such as Tests/A.scene.json.
    const std::string path = file.path().lexically_relative(kContent).generic_string();
    if (path.ends_with(".scene.json") && !engineTestScenes.count(path)) scenes.push_back(path);
  }
  EXPECT_EQ(Joined(RunScenesHeadless(kContent, scenes, kFrames)), "");
}

// The game's content with a build list of its own and one scene that logs an error.
class BadContentTest : public testing::Test {
 protected:
  BadContentTest() {
    for (const auto& entry : fs::directory_iterator(kContent)) {
      // The write below would follow a link to the real build list and overwrite it in the source
      // tree.
      if (entry.path().filename() == "scenes.json") continue;
      fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
    }
    fs::create_directories(dir_.Path() / "Bad");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a test reads it. A SoundPlayer without audio sources raises the logged error.
    std::ofstream(dir_.Path() / "Bad/LogsAnError.scene.json")
        << R"({"objects": [{"name": "Player", "components": [{"type": "SoundPlayer"}]}]})";
    std::ofstream(dir_.Path() / "scenes.json")
        << R"({"scenes": [{"path": "Bad/LogsAnError.scene.json"}]})";
  }

  test::TempDirectory dir_{"check-content"};
};

TEST_F(BadContentTest, AnErrorALoadedSceneLogsIsAProblemNamingTheScene) {
  // The scene is asked for by bare name, without the folder and .scene.json of its build list
  // entry, and the problem line starts with that same name.
  EXPECT_EQ(Joined(RunScenesHeadless(dir_.Path(), {"LogsAnError"}, 2)),
            "LogsAnError: error: SoundPlayer on \"Player\" needs three audio sources (BGM, SE, "
            "voice), has 0\n");
}

TEST_F(BadContentTest, TheVerbPrintsOneLinePerProblemAndTheNotesAndFails) {
  testing::internal::CaptureStdout();
  const int code =
      RunCommandLine({"check-content", "--content-dir", dir_.Path().string(), "--frames", "2"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("LogsAnError: error: SoundPlayer on \"Player\" needs three audio sources"),
            std::string::npos)
      << out;
  // The note is not what makes the verb fail: AMissingVoiceAloneIsAWarningAndTheVerbSucceeds lists
  // no stages either and exits with 0.
  EXPECT_NE(out.find("note: scenes.json: story 0 has no stage 000000-000007 yet\n"),
            std::string::npos)
      << out;
}

// Content files on disk with one fault each: the verb names the file and the id.
TEST_F(BadContentTest, TheVerbNamesTheFileAndTheIdOfEachFault) {
  fs::create_directories(dir_.Path() / "Bad/Stage");
  std::ofstream(dir_.Path() / "Bad/Stage/000000_Story.scene.json")
      << R"({"objects": [{"name": "Title", "components": [
        {"type": "Text", "fields": {"text": "NoSuchText"}}, {"type": "RubyTextData"}]}]})";
  std::ofstream(dir_.Path() / "Bad/Stage/000002_Puzzle.scene.json")
      << R"({"objects": [{"name": "Button", "components": [
        {"type": "PlaySeButton", "fields": {"seId": "SoundNoSuch"}}]}]})";
  std::ofstream(dir_.Path() / "Bad/Stage/000001_Puzzle.scene.json")
      << R"({"objects": [{"name": "Voice", "components": [
        {"type": "PlayVoice", "fields": {"voiceId": "VoiceNoSuch"}}]}]})";
  std::ofstream(dir_.Path() / "Bad/Stage/000003_Train.scene.json") << R"({"objects": []})";
  // Replaces the fixture's list. The order sets up three faults: 000002 right after 000000 skips
  // 000001, 000001 then comes too late, and 000003_Train has neither word in its name.
  std::ofstream(dir_.Path() / "scenes.json") << R"({"scenes": [
    {"path": "Bad/Stage/000000_Story.scene.json"}, {"path": "Bad/Stage/000002_Puzzle.scene.json"},
    {"path": "Bad/Stage/000001_Puzzle.scene.json"}, {"path": "Bad/Stage/000003_Train.scene.json"}]})";
  testing::internal::CaptureStdout();
  const int code =
      RunCommandLine({"check-content", "--content-dir", dir_.Path().string(), "--frames", "2"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  // Each text is searched for on its own, so the order of the printed lines and any extra lines do
  // not matter.
  for (const char* line : {
           "Bad/Stage/000000_Story.scene.json: object 'Title', component 'Text', field 'text': no "
           "text \"NoSuchText\" in text/TextData.json\n",
           "Bad/Stage/000002_Puzzle.scene.json: object 'Button', component 'PlaySeButton', field "
           "'seId': no sound effect \"SoundNoSuch\" among the sound player's Ses\n",
           "scenes.json: '000002_Puzzle' (Bad/Stage/000002_Puzzle.scene.json) follows "
           "'000000_Story': story 0 has no stage 000001\n",
           "scenes.json: '000001_Puzzle' (Bad/Stage/000001_Puzzle.scene.json) comes after "
           "'000002_Puzzle'; stages stand in ascending order\n",
           "scenes.json: '000003_Train' (Bad/Stage/000003_Train.scene.json) names neither "
           "\"Story\" nor \"Puzzle\"\n",
           "warning: Bad/Stage/000001_Puzzle.scene.json: object 'Voice', component 'PlayVoice', "
           "field 'voiceId': no voice clip \"VoiceNoSuch\" among the audio assets; it plays in "
           "silence\n",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin:\n" << out;
  }
}

// Only voices missing: the content is sound, the verb succeeds and warns.
TEST_F(BadContentTest, AMissingVoiceAloneIsAWarningAndTheVerbSucceeds) {
  std::ofstream(dir_.Path() / "Bad/Voice.scene.json")
      << R"({"objects": [{"name": "Voice", "components": [
        {"type": "PlayVoice", "fields": {"voiceId": "VoiceNoSuch"}}]}]})";
  // The fixture's failing scene stays on disk but drops out of the list; were it still listed, its
  // error would turn the code to 1.
  std::ofstream(dir_.Path() / "scenes.json") << R"({"scenes": [{"path": "Bad/Voice.scene.json"}]})";
  testing::internal::CaptureStdout();
  const int code =
      RunCommandLine({"check-content", "--content-dir", dir_.Path().string(), "--frames", "2"});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("warning: Bad/Voice.scene.json: object 'Voice', component 'PlayVoice', "
                     "field 'voiceId': no voice clip \"VoiceNoSuch\" among the audio assets; it "
                     "plays in silence\n"),
            std::string::npos)
      << out;
}

TEST(CheckContentCommandTest, RefusesBadFramesInOneLine) {
  testing::internal::CaptureStderr();
  // The frame count reaches the command as text and is refused there. This message goes to stderr,
  // unlike the content problems above, which are read from stdout.
  const int code = RunCheckContentCommand({"", "many"});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err,
            "railbook check-content: --frames: expected a whole number from 0 to 100000, got "
            "'many'\n");
}

}  // namespace
}  // namespace app
