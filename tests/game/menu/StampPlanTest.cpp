/*
 * Checks the stamp planning as a plain function, with no scene or world. Each case gives the
 * player's progress and a row of buttons, and PlanStamps must answer with one look per button in
 * the same order. A look has a kind and a time in seconds, which is above zero in these cases for
 * animated stamps alone.
 */
#include "game/menu/StampPlan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using Kind = StampLook::Kind;

// The stage number labels the failure trace; the comparison itself goes by position, so the rows
// must stand in the order of the buttons.
struct Expected {
  int stageNo;
  Kind kind;
  float seconds;
};

// The progress values are, in order, the last stage reached, the last stage whose stamp was
// already shown, and the next stage to play. {203, 200, 204} thus leaves 201 to 203 to be stamped.
struct StampCase {
  const char* name;
  StampProgress progress;
  std::vector<StampButton> buttons;
  std::vector<Expected> expected;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

// Story 2's first stages: 200 is its opening story, the others puzzles.
std::vector<StampButton> StoryTwo(std::vector<int> clearedNormal, std::vector<int> newClears) {
  // Builds eight buttons, 200 to 207, whatever the lists contain. A number outside that range in a
  // list has no effect, and one left out of a list just leaves that flag false.
  std::vector<StampButton> buttons;
  for (int no = 200; no <= 207; ++no) {
    auto has = [no](const std::vector<int>& list) {
      for (int n : list)
        if (n == no) return true;
      return false;
    };
    // The flags after the number are: is a story stage, cleared in normal mode, newly cleared in
    // this run of the game.
    buttons.push_back({no, no == 200, has(clearedNormal), has(newClears)});
  }
  return buttons;
}

class StampPlanTest : public testing::TestWithParam<StampCase> {};

TEST_P(StampPlanTest, ShowsEachButtonAsItsProgressSays) {
  const StampCase& c = GetParam();
  const std::vector<StampLook> looks = PlanStamps(c.progress, c.buttons);
  // Both sizes are checked fatally before the loop, which indexes the looks and the expectations
  // with the same counter.
  ASSERT_EQ(looks.size(), c.buttons.size());
  ASSERT_EQ(looks.size(), c.expected.size());
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE("stage " + std::to_string(c.expected[i].stageNo));
    EXPECT_EQ(looks[i].kind, c.expected[i].kind);
    EXPECT_FLOAT_EQ(looks[i].seconds, c.expected[i].seconds);
  }
}

// Animated stamps follow each other at half-second intervals, and the count runs over the animated
// ones, not over button positions. In the first case 201 is the second button but the first to
// animate, so it gets 0.5, then 202 gets 1.0 and 203 gets 1.5. In the story-stage case 200 itself
// animates and takes 0.5, which moves 201 to 1.0. A stage at or before the last one reached but
// not cleared in normal mode is Plain and takes no time; stages after the next one are Locked.
// Case names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, StampPlanTest,
    testing::Values(
        // Stamps shown up to 200, then 201 to 203 cleared without a restart.
        StampCase{"NewClearsAnimateInTurn",
                  {203, 200, 204},
                  StoryTwo({200, 201, 202, 203}, {201, 202, 203}),
                  {{200, Kind::StampAtOnce, 0},
                   {201, Kind::StampAnimated, 0.5f},
                   {202, Kind::StampAnimated, 1.0f},
                   {203, Kind::StampAnimated, 1.5f},
                   {204, Kind::Next, 0},
                   {205, Kind::Locked, 0},
                   {206, Kind::Locked, 0},
                   {207, Kind::Locked, 0}}},
        // The menu opened again with nothing new: every stamp at once.
        StampCase{"ReopeningShowsStampsAtOnce",
                  {203, 203, 204},
                  StoryTwo({200, 201, 202, 203}, {}),
                  {{200, Kind::StampAtOnce, 0},
                   {201, Kind::StampAtOnce, 0},
                   {202, Kind::StampAtOnce, 0},
                   {203, Kind::StampAtOnce, 0},
                   {204, Kind::Next, 0},
                   {205, Kind::Locked, 0},
                   {206, Kind::Locked, 0},
                   {207, Kind::Locked, 0}}},
        // The game was restarted after the clears: the list is empty, the keys still tell.
        StampCase{"ClearsSinceTheLastStampsAnimateAfterARestart",
                  {202, 200, 203},
                  StoryTwo({200, 201, 202}, {}),
                  {{200, Kind::StampAtOnce, 0},
                   {201, Kind::StampAnimated, 0.5f},
                   {202, Kind::StampAnimated, 1.0f},
                   {203, Kind::Next, 0},
                   {204, Kind::Locked, 0},
                   {205, Kind::Locked, 0},
                   {206, Kind::Locked, 0},
                   {207, Kind::Locked, 0}}},
        // 202 was finished in easy mode only: no stamp, and it can still be played.
        StampCase{"APuzzleFinishedOnlyInEasyModeStaysPlayable",
                  {203, 203, 204},
                  StoryTwo({200, 201, 203}, {}),
                  {{200, Kind::StampAtOnce, 0},
                   {201, Kind::StampAtOnce, 0},
                   {202, Kind::Plain, 0},
                   {203, Kind::StampAtOnce, 0},
                   {204, Kind::Next, 0},
                   {205, Kind::Locked, 0},
                   {206, Kind::Locked, 0},
                   {207, Kind::Locked, 0}}},
        // The story stage was passed: stamped although "ClearNormal" was never written.
        StampCase{"AStoryStageIsStampedByBeingPassed",
                  {201, 199, 202},
                  StoryTwo({201}, {}),
                  {{200, Kind::StampAnimated, 0.5f},
                   {201, Kind::StampAnimated, 1.0f},
                   {202, Kind::Next, 0},
                   {203, Kind::Locked, 0},
                   {204, Kind::Locked, 0},
                   {205, Kind::Locked, 0},
                   {206, Kind::Locked, 0},
                   {207, Kind::Locked, 0}}},
        // Nothing played yet: the very first stage is next, everything after it locked.
        StampCase{"AFreshStartShowsTheFirstStageNext",
                  {-1, -1, 0},
                  {{0, true, false, false}, {1, false, false, false}, {2, false, false, false}},
                  {{0, Kind::Next, 0}, {1, Kind::Locked, 0}, {2, Kind::Locked, 0}}}),
    [](const testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
