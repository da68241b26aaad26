/*
 * Feeds build lists to CheckStageNumbering and compares its two kinds of findings: problems, which
 * are mistakes in the list, and notes, which name stages still to be made. A stage number is story
 * * 100 + index, written with six digits. Small helpers build the lists, and a table gives one
 * faulty list for each kind of problem. One test also holds the story lengths against
 * DevelopScene, so that both keep to the same numbers.
 */
#include "game/devtools/StageNumbering.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/devtools/DevelopScene.h"

namespace game {
namespace {

// Builds an entry whose file name matches its scene name, as the checker demands. Cases that need
// a mismatch write the entry out by hand.
engine::BuildEntry Stage(const std::string& name) {
  return {name, "Scenes/Stage/" + name + ".scene.json"};
}

// Gives boot plus stages 0 to last of story 0, the first a story stage and the rest puzzles. The
// number has a single varying digit, so last must stay below 10.
std::vector<engine::BuildEntry> Story0Until(int last) {
  std::vector<engine::BuildEntry> list{{"boot", "Scenes/boot.scene.json"}};
  for (int i = 0; i <= last; ++i) {
    list.push_back(Stage("00000" + std::to_string(i) + (i == 0 ? "_Story" : "_Puzzle")));
  }
  return list;
}

// Makes an empty list compare equal to "", and lets a failed comparison print the findings
// themselves.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(StageNumberingTest, AStoryInOrderIsRightAndWhatIsNotMadeYetIsANote) {
  const ContentFindings found = CheckStageNumbering(Story0Until(4), "scenes.json");
  EXPECT_EQ(Joined(found.problems), "");
  // One note per story: story 0 lacks its tail after stage 4, and the other nine are missing
  // entirely.
  ASSERT_EQ(found.notes.size(), 10u) << Joined(found.notes);
  EXPECT_EQ(found.notes[0], "scenes.json: story 0 has no stage 000005-000007 yet");
  EXPECT_EQ(found.notes[1], "scenes.json: story 1 has no stage 000100-000108 yet");
  EXPECT_EQ(found.notes[9], "scenes.json: story 9 has no stage 000900-000911 yet");
}

TEST(StageNumberingTest, AllStoriesCompleteLeaveNothingToNote) {
  std::vector<engine::BuildEntry> list;
  for (int story = 0; story < 10; ++story) {
    for (int i = 0; i < StageCountOfStory(story); ++i) {
      char name[32];
      // Pads to six digits: story 3, index 11 becomes 000311_Puzzle.
      std::snprintf(name, sizeof name, "%06d_%s", story * 100 + i, i == 0 ? "Story" : "Puzzle");
      list.push_back(Stage(name));
    }
  }
  // A scene that is no stage may follow the last stage; only one standing between stages is a
  // problem.
  list.push_back({"StageUI", "Scenes/UI/StageUI.scene.json"});
  // Stories 0 and 1 have 8 and 9 stages and the other eight have 12 each: 8 + 9 + 96 = 113.
  EXPECT_EQ(list.size(), 113u + 1u);
  const ContentFindings found = CheckStageNumbering(list, "scenes.json");
  EXPECT_EQ(Joined(found.problems), "");
  EXPECT_EQ(Joined(found.notes), "");
}

// The debug scene forges progress with the same story lengths: its last stage of each
// story leads to the next story's first.
TEST(StageNumberingTest, EachStorysLastStageIsTheOneTheDebugSceneEndsTheStoryWith) {
  // In story 1 the last index is 8: clearing it leads to 200, while clearing 7 leads to 108.
  // Changing a story's length in one place only makes this fail.
  for (int story = 0; story < 10; ++story) {
    const int last = StageCountOfStory(story) - 1;
    EXPECT_EQ(DevelopScene::ProgressAfter(story, last).next, story * 100 + 100) << story;
    EXPECT_EQ(DevelopScene::ProgressAfter(story, last - 1).next, story * 100 + last) << story;
  }
}

// A build list with a single mistake and the exact message it must produce.
struct BadCase {
  const char* name;
  std::vector<engine::BuildEntry> list;
  std::string problem;
};

// Lets GoogleTest show the case's name in its output instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class StageNumberingBadTest : public testing::TestWithParam<BadCase> {};

TEST_P(StageNumberingBadTest, IsAProblemNamingTheScene) {
  const ContentFindings found = CheckStageNumbering(GetParam().list, "scenes.json");
  // Exactly one problem is allowed, so a mistake must not set off further messages about the
  // entries around it. Notes are not looked at, since these short lists leave many stages out.
  ASSERT_EQ(found.problems.size(), 1u) << Joined(found.problems);
  EXPECT_EQ(found.problems[0], GetParam().problem);
}

// Stages missing at the end of a story are no problem, so 000000 may be followed directly by
// 000100. A hole inside a story is one: 000004 after 000001 reports 000002-000003. So is a story
// that starts without its stage 0, as 000101 does after 000000. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageNumberingBadTest,
    testing::Values(
        BadCase{"FiveDigits",
                {Stage("000000_Story"), Stage("00001_Puzzle")},
                "scenes.json: '00001_Puzzle' (Scenes/Stage/00001_Puzzle.scene.json) is a stage "
                "scene whose name does not begin with six digits and '_'"},
        BadCase{"NoKindWord",
                {Stage("000000_Story"), Stage("000001_Train")},
                "scenes.json: '000001_Train' (Scenes/Stage/000001_Train.scene.json) names "
                "neither \"Story\" nor \"Puzzle\""},
        BadCase{"OutOfOrder",
                {Stage("000000_Story"), Stage("000100_Story"), Stage("000001_Puzzle")},
                "scenes.json: '000001_Puzzle' (Scenes/Stage/000001_Puzzle.scene.json) comes "
                "after '000100_Story'; stages stand in ascending order"},
        BadCase{"Twice",
                {Stage("000000_Story"),
                 Stage("000001_Puzzle"),
                 {"000001_Story", "Scenes/Stage/000001_Story.scene.json"}},
                "scenes.json: '000001_Story' (Scenes/Stage/000001_Story.scene.json) has the "
                "stage number of '000001_Puzzle'"},
        BadCase{"Gap",
                {Stage("000000_Story"), Stage("000001_Puzzle"), Stage("000004_Puzzle")},
                "scenes.json: '000004_Puzzle' (Scenes/Stage/000004_Puzzle.scene.json) follows "
                "'000001_Puzzle': story 0 has no stage 000002-000003"},
        BadCase{"StoryWithoutItsOpening",
                {Stage("000000_Story"), Stage("000101_Puzzle")},
                "scenes.json: '000101_Puzzle' (Scenes/Stage/000101_Puzzle.scene.json) opens "
                "story 1, which has no stage 000100"},
        BadCase{"OpensWithAPuzzle",
                {Stage("000000_Story"), Stage("000100_Puzzle")},
                "scenes.json: '000100_Puzzle' (Scenes/Stage/000100_Puzzle.scene.json) opens "
                "story 1 but is not a story stage"},
        BadCase{"PastTheStorysLast",
                {Stage("000000_Story"), Stage("000001_Puzzle"), Stage("000002_Puzzle"),
                 Stage("000003_Puzzle"), Stage("000004_Puzzle"), Stage("000005_Puzzle"),
                 Stage("000006_Puzzle"), Stage("000007_Puzzle"), Stage("000008_Puzzle")},
                "scenes.json: '000008_Puzzle' (Scenes/Stage/000008_Puzzle.scene.json) is past "
                "the last stage of story 0 (000000-000007)"},
        BadCase{"StoryTen",
                {Stage("000000_Story"), Stage("001000_Story")},
                "scenes.json: '001000_Story' (Scenes/Stage/001000_Story.scene.json) is in story "
                "10; the stories are 0 to 9"},
        BadCase{"FileNumberDiffers",
                {Stage("000000_Story"), {"000001_Puzzle", "Scenes/Stage/000002_Puzzle.scene.json"}},
                "scenes.json: '000001_Puzzle' (Scenes/Stage/000002_Puzzle.scene.json) has a file "
                "name that does not begin with its stage number 000001"},
        BadCase{"WindowBetweenStages",
                {Stage("000000_Story"),
                 {"StageUI", "Scenes/UI/StageUI.scene.json"},
                 Stage("000001_Puzzle")},
                "scenes.json: 'StageUI' (Scenes/UI/StageUI.scene.json) stands between stage "
                "scenes; a stage's next stage is the next scene"},
        BadCase{"StageNameOutsideTheFolder",
                {Stage("000000_Story"), {"000001_Puzzle", "Scenes/000001_Puzzle.scene.json"}},
                "scenes.json: '000001_Puzzle' (Scenes/000001_Puzzle.scene.json) is named like a "
                "stage but lies outside a /Stage/ folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
