#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "StageGenerator.h"
#include "app/commands/GeneratedStage.h"
#include "app/solver/PuzzleSolver.h"
#include "app/solver/StageCheck.h"
#include "tests/app/PuzzleStagePlay.h"

namespace app::puzzle_test {
namespace {

struct Level {
  const char* name;
  stagegen::Difficulty difficulty;
};

constexpr Level kLevels[] = {
    {"TwoColours", {2, 5, 0, 3}},
    {"ThreeColoursAJunction", {3, 7, 1, 3}},
    {"FourColoursAJunction", {4, 9, 1, 4}},
    {"FourColoursTwoJunctions", {4, 10, 2, 2}},
    {"SixColours", {6, 13, 0, 2}},
    {"BlackCars", {3, 7, 1, 3, true}},
    {"MainCharacter", {3, 7, 0, 3, false, true}},
    {"RoadCars", {3, 7, 0, 3, false, false, 2}},
    {"Loop", {3, 7, 0, 3, false, false, 0, true}},
    {"LockedChain", {3, 6, 0, 3, false, false, 0, false, true}},
    {"LoopMainCharacterRoadCar", {3, 6, 0, 2, false, true, 1, true}},
    {"AllButTheLoop", {4, 9, 0, 3, true, true, 1, false, true}},
};

class GeneratedPuzzleTest : public PuzzleStagePlay,
                            public testing::WithParamInterface<std::tuple<Level, int>> {};

// Not only the shipped seeds: stages of every difficulty the generator makes are fit to
// play and cleared by the solver's touches, so a new seed can be shipped with trust.
TEST_P(GeneratedPuzzleTest, IsFitAndClearable) {
  const auto& [level, seed] = GetParam();
  const stagegen::GeneratedStage stage =
      stagegen::Generate(static_cast<std::uint64_t>(seed), level.difficulty);
  ASSERT_TRUE(stage.error.empty()) << stage.error;
  auto content = GeneratedContent::Make(RAILBOOK_SOURCE_DIR "/content", {});
  ASSERT_TRUE(content) << content.ErrorMessage();
  const std::string path = "Bench/Stage/000009_Puzzle.scene.json";
  std::ofstream((*content)->Root() / path, std::ios::binary) << stage.text;

  BootOptions options;
  options.contentDir = (*content)->Root();
  options.dataDir = data_.Path();
  options.scene = path;
  auto booted = BootGame(world_, options);
  ASSERT_TRUE(booted) << booted.ErrorMessage();
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_TRUE(StartProblems(world_).empty()) << testing::PrintToString(StartProblems(world_));
  const bool locked = world_.Find("Lock") != nullptr;
  EXPECT_EQ(locked, level.difficulty.lockedChain);
  auto solved = PuzzleSolver(world_).Solve();
  ASSERT_TRUE(solved) << solved.ErrorMessage() << "\n" << stage.text;
  EXPECT_TRUE(Mode()->IsClear());
  // Every road car stood on the rails and had to be driven off; the lock is gone once its
  // chain was pulled apart (hidden objects are not found).
  EXPECT_EQ(solved->roadDrags, level.difficulty.roadCars);
  EXPECT_EQ(solved->splits, locked ? 1 : 0);
  EXPECT_EQ(world_.Find("Lock"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPuzzleTest,
                         testing::Combine(testing::ValuesIn(kLevels), testing::Range(1, 5)),
                         [](const testing::TestParamInfo<std::tuple<Level, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "Seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace app::puzzle_test
