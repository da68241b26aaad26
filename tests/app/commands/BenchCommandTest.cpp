/*
 * Checks the bench that times stages frame by frame, from its command line down to the table it
 * prints. The text arguments are first read into options, then the stages are chosen (scenes named
 * by hand, else the build list), each stage is run and timed, and the results are set out as a
 * table with goals. The early tests run the whole command and read its captured output; the later
 * ones call single steps with made-up content folders or figures. Most expected times follow from
 * one budget: 30 frames a second give 1000 / 30 = 33.3 ms a frame.
 */
#include "app/commands/BenchCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "support/TempDirectory.h"

namespace app {
namespace {

// Serves as the argument and as the start of the printed row: a scene given by path is labelled
// with that path.
constexpr const char* kCouplingScene = "Tests/Scenes/Stage/000102_SimCoupling.scene.json";

// A newline at the end of the text adds no extra line, so line counts in the tests are exact;
// blank lines in between do count.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BenchCommandTest, AShortRunOfAStagePrintsItsRowBesideTheBudget) {
  engine::ScopedLogCapture quiet;  // the puzzle mode misses its windows here
  BenchArguments arguments;
  arguments.frames = "4";
  arguments.size = "320x180";
  arguments.scenes = {kCouplingScene};
  testing::internal::CaptureStdout();
  const int code = RunBenchCommand(arguments);
  // The capture is ended before the first assertion, since an ASSERT that fails leaves the test at
  // once and would leave stdout captured.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  const auto lines = LinesOf(out);
  // Guards the indexing below: the summary, the headings and at least one row must be there.
  ASSERT_GE(lines.size(), 3u) << out;
  EXPECT_NE(lines[0].find("4 frames per stage"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("320x180"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("budget ms"), std::string::npos) << lines[1];
  const std::string& row = lines[2];
  EXPECT_EQ(row.rfind(kCouplingScene, 0), 0u) << row;
  // Cars, drags (3 + 4 frames hold the first, from frame 5) and timed frames.
  std::istringstream cells(row.substr(std::string(kCouplingScene).size()));
  // The scene label is cut off first because it starts with digits or a path; the numbers then
  // follow in the order of the columns.
  int cars = 0, drags = 0, frames = 0, targetFps = 0;
  cells >> cars >> drags >> frames >> targetFps;
  EXPECT_EQ(cars, 2);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(targetFps, 30);
  // The budget of a frame at the 30 read above: 1000 / 30 = 33.3 ms.
  EXPECT_NE(row.find(" 33.3 "), std::string::npos) << row;
}

// A story stage lowers its frame rate once it has faded in, and the bench says so.
TEST(BenchCommandTest, AStoryStageReportsTheFrameRateItPacesTo) {
  BenchArguments arguments;
  arguments.frames = "40";  // the fade-in ends in the stage's 35th frame
  arguments.size = "64x36";
  arguments.scenes = {"000004_Story"};
  testing::internal::CaptureStdout();
  const int code = RunBenchCommand(arguments);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  const auto lines = LinesOf(out);
  ASSERT_GE(lines.size(), 3u) << out;
  std::istringstream cells(lines[2].substr(std::string("000004_Story").size()));
  // An empty row would leave -1 in place, so it cannot pass for a stage with 0 cars.
  int cars = -1, drags = -1, frames = 0, targetFps = 0;
  cells >> cars >> drags >> frames >> targetFps;
  EXPECT_EQ(cars, 0);
  EXPECT_EQ(frames, 40);
  // With only a few frames the stage would still be fading in and the lowered rate would not show;
  // 40 reach past the 35th.
  EXPECT_EQ(targetFps, 15) << lines[2];
}

// Each case spoils one argument and leaves the rest at their defaults, so the message can only
// come from that one. The messages are matched as parts of the whole text, which lets some cases
// check only the beginning.
TEST(BenchCommandTest, BadArgumentsAreRefusedWithTheirName) {
  struct Case {
    BenchArguments arguments;
    std::vector<std::string> extras;
    const char* message;
  };
  std::vector<Case> cases(4);
  cases[0].arguments.frames = "0";
  cases[0].message = "--frames '0': expected a whole number from 1 to 100000";
  cases[1].arguments.frames = "many";
  cases[1].message = "--frames 'many'";
  cases[2].arguments.size = "0x10";
  cases[2].message = "--size: ";
  cases[3].extras = {"--fast"};
  cases[3].message = "unknown argument '--fast'";
  for (const Case& c : cases) {
    auto options = ReadBenchArguments(c.arguments, c.extras);
    ASSERT_FALSE(options.Ok()) << c.message;
    EXPECT_NE(options.ErrorMessage().find(c.message), std::string::npos) << options.ErrorMessage();
  }
  // The command says so on stderr and exits with 1.
  BenchArguments bad;
  bad.frames = "0";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunBenchCommand(bad), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "railbook bench: --frames '0': expected a whole number from 1 to 10000000\n");
}

// The scene is looked up only when the bench comes to run it, so the loader's own message must
// come through behind the command's prefix, with exit code 1.
TEST(BenchCommandTest, AnUnknownSceneStopsTheBenchWithTheLoadersMessage) {
  BenchArguments arguments;
  arguments.frames = "1";
  arguments.scenes = {"NoSuchStage"};
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunBenchCommand(arguments), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("railbook bench: no scene 'NoSuchStage'"), std::string::npos) << err;
}

// A content folder of its own with the build list given.
class BenchStagesTest : public testing::Test {
 protected:
  // Makes the folders on the way, so names may hold slashes. The stream is a temporary and closes
  // at the end of the statement, so the file is complete before the code under test reads it.
  void Write(const std::string& name, const std::string& text) {
    const auto path = temp_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Stage scenes: two puzzles, one with a car (a bare Train, no rail), one without; and a
  // scene that is no stage.
  void SetUp() override {
    // The puzzle stages hold no objects at all: they must be picked without a car to show for it.
    Write("Scenes/Stage/000301_Puzzle.scene.json", R"({"objects": []})");
    Write("Scenes/Stage/000302_Puzzle.scene.json", R"({"objects": []})");
    // Called a puzzle but kept outside Scenes/Stage, so it must not count as a puzzle stage.
    Write("Puzzle.scene.json", R"({"objects": []})");
    Write("assets.json", R"({"assets": []})");
    Write("Scenes/Stage/000201_Cars.scene.json",
          R"({"objects": [{"name": "Red_Car", "components": [{"type": "Train"}]}]})");
    Write("Scenes/Stage/000202_Empty.scene.json", R"({"objects": [{"name": "Nothing"}]})");
    // Has the same car as the stage above, which shows that a car alone does not make a scene a
    // stage.
    Write("Menu.scene.json",
          R"({"objects": [{"name": "Red_Car", "components": [{"type": "Train"}]}]})");
  }
  // Names no scenes, so the choice falls to the build list unless a test fills them in.
  BenchOptions Options() {
    BenchOptions options;
    options.contentRoot = temp_.Path();
    return options;
  }

  // Declared before temp_ and so destroyed after it: the log is still captured while the folder is
  // torn down.
  engine::ScopedLogCapture quiet_;
  test::TempDirectory temp_{"bench-stages"};
};

// 000302 is listed ahead of 000301 to tell the list's order from a sorted one. 000201_Cars has a
// car but is left out, because cars count only when there is no puzzle stage.
TEST_F(BenchStagesTest, ThePuzzleStagesOfTheBuildListAreTimedInItsOrder) {
  Write("scenes.json", R"({"scenes": [
      {"path": "Menu.scene.json"},
      {"path": "Scenes/Stage/000302_Puzzle.scene.json"},
      {"path": "Scenes/Stage/000201_Cars.scene.json"},
      {"path": "Scenes/Stage/000301_Puzzle.scene.json"},
      {"name": "Puzzle", "path": "Puzzle.scene.json"}]})");
  auto stages = ChooseBenchStages(Options());
  ASSERT_TRUE(stages.Ok()) << stages.ErrorMessage();
  EXPECT_EQ(*stages, (std::vector<std::string>{"000302_Puzzle", "000301_Puzzle"}));
}

// The fallback looks inside the stage scenes: 000202 has no Train and drops out, and the menu
// drops out in spite of its car.
TEST_F(BenchStagesTest, WithoutAPuzzleStageEveryStageWithCarsIsTimed) {
  Write("scenes.json", R"({"scenes": [
      {"path": "Menu.scene.json"},
      {"path": "Scenes/Stage/000202_Empty.scene.json"},
      {"path": "Scenes/Stage/000201_Cars.scene.json"}]})");
  auto stages = ChooseBenchStages(Options());
  ASSERT_TRUE(stages.Ok()) << stages.ErrorMessage();
  EXPECT_EQ(*stages, (std::vector<std::string>{"000201_Cars"}));
}

TEST_F(BenchStagesTest, ABuildListWithoutAnyStageWithCarsIsAnError) {
  Write("scenes.json", R"({"scenes": [
      {"path": "Menu.scene.json"},
      {"path": "Scenes/Stage/000202_Empty.scene.json"}]})");
  auto stages = ChooseBenchStages(Options());
  ASSERT_FALSE(stages.Ok());
  EXPECT_NE(stages.ErrorMessage().find("has no puzzle stage and no stage scene with cars; name a "
                                       "scene with --scene"),
            std::string::npos)
      << stages.ErrorMessage();
}

// This test writes no scenes.json, and the second scene has no file. The names come back unchecked
// and in order; a wrong one shows up only when it is run.
TEST_F(BenchStagesTest, ScenesNamedOnTheCommandLineAreTimedAsGiven) {
  BenchOptions options = Options();
  options.scenes = {"Menu.scene.json", "NotEvenThere"};
  auto stages = ChooseBenchStages(options);
  ASSERT_TRUE(stages.Ok()) << stages.ErrorMessage();
  EXPECT_EQ(*stages, options.scenes);  // no build list needed
}

TEST(BenchTableTest, ColumnsLineUpAndEachRowSaysWhetherItFitsTheBudget) {
  BenchOptions options;
  options.frames = 10;
  BenchResult quick;
  quick.scene = "000001_Puzzle";
  quick.cars = 2;
  quick.drags = 1;
  quick.frames = 10;
  // The frame time is logic plus render, 0.5 + 4.0 = 4.5 ms; the draw list's 1.0 is not added on
  // top. The rates are 1000 divided by the time: 0.5 ms gives 2000 a second, 0.25 gives 4000 and
  // 0.04 gives 25000.
  quick.logicMs = 0.5;
  quick.worstLogicMs = 1.25;
  quick.drawListMs = 1.0;
  quick.renderMs = 4.0;
  quick.logicOnlyMs = 0.25;
  quick.loggedMs = 0.04;
  quick.changeMs = 2.0;
  BenchResult slow = quick;
  slow.scene = "000123_LongPuzzleName";
  slow.cars = 12;
  slow.logicMs = 2.0;
  slow.renderMs = 31.5;  // 33.5 in all: over
  const auto lines = LinesOf(FormatBenchTable(options, {quick, slow}));
  ASSERT_EQ(lines.size(), 6u);
  const std::string& head = lines[1];
  // Numbers are right-aligned under their headings, the goals too.
  for (const char* column : {"cars", "logic ms", "sim fps", "logic fps", "log fps", "render ms",
                             "change ms", "frame ms", "budget ms"}) {
    // One past the heading's last letter. A right-aligned cell has its last character just before
    // this point and a space or the line's end at it.
    const size_t end = head.find(column) + std::string(column).size();
    for (int row : {2, 3}) {
      ASSERT_GE(lines[row].size(), end);
      EXPECT_NE(lines[row][end - 1], ' ') << column << " in row " << row << ": " << lines[row];
      EXPECT_TRUE(end == lines[row].size() || lines[row][end] == ' ') << lines[row];
    }
  }
  EXPECT_NE(lines[2].find("   4.500       33.3   yes"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("2000.0"), std::string::npos) << lines[2];   // frames a second
  EXPECT_NE(lines[2].find(" 4000 "), std::string::npos) << lines[2];   // alone
  EXPECT_NE(lines[2].find(" 25000 "), std::string::npos) << lines[2];  // with the log
  EXPECT_NE(lines[3].find("  33.500       33.3    no"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[3].rfind("000123_LongPuzzleName", 0), 0u);
  // Each row says which goals it misses: the quick one none, the slow one its picture.
  EXPECT_NE(lines[2].find("yes  met"), std::string::npos) << lines[2];
  // The slow row's 2.0 ms of logic breaks no goal, since the logic goal is held against
  // logicOnlyMs, still 0.25 here.
  EXPECT_NE(lines[3].find("no  missed: render"), std::string::npos) << lines[3];
  // The last row holds the goals, each under its column.
  const std::string& goals = lines[4];
  EXPECT_EQ(goals.rfind("goal ", 0), 0u) << goals;
  for (const char* goal : {">=3000", ">=20000", "<=8.3", "<=33.3"}) {
    EXPECT_NE(goals.find(goal), std::string::npos) << goal << " in " << goals;
  }
  const size_t renderEnd = head.find("render ms") + std::string("render ms").size();
  // The goal is five characters long, so it must fill the last five places under the heading.
  EXPECT_EQ(goals.substr(renderEnd - 5, 5), "<=8.3") << goals;
}

// Starts just inside the goals and then breaks five of them at once. At least 3000 logic frames a
// second means at most 0.33 ms, so 0.2 passes and 0.5 does not. The names are compared in order,
// so the order of the checks is fixed too.
TEST(BenchTableTest, EveryFigureOverItsGoalIsNamed) {
  BenchOptions options;
  BenchResult row;
  row.logicOnlyMs = 0.2;
  row.loggedMs = 0.04;  // 25,000 frames a second
  row.renderMs = 8.0;
  EXPECT_TRUE(row.MissedGoals(options).empty());
  row.logicOnlyMs = 0.5;    // over 1 % of the frame
  row.worstLogicMs = 40.0;  // over a frame
  row.loggedMs = 0.1;       // 10,000 frames a second
  row.renderMs = 9.0;       // over a quarter of the frame at 1280x720
  row.changeMs = 50.0;      // over a frame
  EXPECT_EQ(row.MissedGoals(options),
            (std::vector<std::string>{"logic fps", "worst", "log fps", "render", "change"}));
  // Bigger pictures get half the frame.
  options.size = {2048, 1536};
  row = BenchResult{};
  row.loggedMs = 0.04;
  // Half of 33.3 is 16.7, so 16.0 passes here, though it would miss the 8.3 allowed at 1280x720.
  row.renderMs = 16.0;
  EXPECT_TRUE(row.MissedGoals(options).empty());
}

// A long build list shortens each stage's run so the bench ends in minutes, to a floor.
TEST(BenchTableTest, ManyStagesTimeFewerFramesEach) {
  EXPECT_EQ(BenchOptions::DefaultFramesFor(8), BenchOptions::kDefaultFrames);
  EXPECT_EQ(BenchOptions::DefaultFramesFor(12), BenchOptions::kDefaultFrames);
  // 24 stages of 150 frames make 3600 timed frames in all.
  EXPECT_EQ(BenchOptions::DefaultFramesFor(24), 150);
  EXPECT_EQ(BenchOptions::DefaultFramesFor(110), BenchOptions::kFewestFrames);
  // A count of zero must still give a usable number of frames.
  EXPECT_EQ(BenchOptions::DefaultFramesFor(0), BenchOptions::kDefaultFrames);
}

TEST(BenchGeneratedStageTest, LaysOutItsRowsAndCarsOnTheGrid) {
  // Width, height and the number of cars wanted.
  GeneratedStage stage{68, 31, 128};
  EXPECT_EQ(stage.Label(), "Generated68x31");
  // The stage number is padded to six digits, as in the names of the built stages.
  EXPECT_EQ(stage.Name(191), "000191_Generated68x31");
  const auto scene = nlohmann::json::parse(stage.SceneJson());
  int cars = 0;
  bool ground = false;
  std::vector<std::string> rows;
  for (const auto& object : scene.at("objects")) {
    // The puzzle mode widens this ground to the screen and reports a stage without it.
    ground = ground || object.value("name", "") == "BgGrassField";
    if (object.contains("prefab")) {
      ++cars;
      const auto& at = object.at("transform").at("position");
      EXPECT_GT(at[0].get<float>(), 0.0f);
      EXPECT_LT(at[0].get<float>(), 68.0f);
      EXPECT_LT(at[2].get<float>(), 31.0f);
    }
    if (object.value("name", "") == "RailTile") {
      // Relies on the rail map being the second component; at() throws if the layout changes,
      // which fails the test.
      rows = object.at("components")[1].at("fields").at("rows").get<std::vector<std::string>>();
    }
  }
  EXPECT_EQ(cars, 128);
  EXPECT_TRUE(ground);
  // One string for each grid row, one character for each column.
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows.front().size(), 68u);
  // A too small grid takes the cars it has room for.
  const auto small = nlohmann::json::parse(GeneratedStage{20, 4, 128}.SceneJson());
  int few = 0;
  for (const auto& object : small.at("objects")) few += object.contains("prefab") ? 1 : 0;
  EXPECT_EQ(few, 6);  // rows 1 and 3, at x 3, 10 and 17
}

}  // namespace
}  // namespace app
