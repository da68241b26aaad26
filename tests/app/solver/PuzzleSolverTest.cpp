/*
 * Boots puzzle stages into a world and checks that they can be played. The shipped stages are read
 * from the build list; each is solved to its clear in both modes, and its start is inspected on
 * three screen shapes. Small fixture stages with a known fault show that StartProblems names it,
 * and a blocked one shows that the solver reports failure. The tests go through BootAt first,
 * since the solver and the start check both work on the booted world.
 */
#include "app/solver/PuzzleSolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/solver/StageCheck.h"
#include "tests/app/PuzzleStagePlay.h"
#include "tests/support/CaseName.h"

namespace app::puzzle_test {
namespace {

// Every puzzle stage of the build list, by name, in build order.
std::vector<std::string> ShippedPuzzles() {
  // This runs while gtest sets up the parameters, so a missing or malformed list throws before a
  // test body starts.
  std::ifstream in(RAILBOOK_SOURCE_DIR "/content/scenes.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& entry : list.at("scenes")) {
    const std::string path = entry.at("path").get<std::string>();
    std::string name = entry.contains("name") ? entry.at("name").get<std::string>()
                                              : std::filesystem::path(path).filename().string();
    // Cuts at the first dot, which removes a double extension: "000905_Blocked.scene.json" becomes
    // "000905_Blocked". A name without a dot is kept whole, since find then returns npos.
    name = name.substr(0, name.find('.'));
    if (path.find("/Stage/") != std::string::npos && name.find("Puzzle") != std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

// The name goes into the test names, where gtest allows no dot; hence "19_5x9" for 19.5 to 9.
struct ScreenSize {
  const char* name;
  int width;
  int height;
};
constexpr ScreenSize kScreens[] = {{"16x9", 1280, 720}, {"4x3", 1024, 768}, {"19_5x9", 2340, 1080}};

// A stage booted on a screen of its own size, a few frames in: ready for the first touch.
class PuzzleAtStart : public PuzzleStagePlay {
 protected:
  // The screen size is set before the boot, so the stage starts up at that shape. A stage that is
  // not ready within the limit of 120 given to StepUntil fails here.
  void BootAt(const std::string& scene, const ScreenSize& screen) {
    world_.Service<engine::Screen>().SetSize(screen.width, screen.height);
    BootOptions options;
    options.scene = scene;
    options.dataDir = data_.Path();
    auto booted = BootGame(world_, options);
    ASSERT_TRUE(booted) << booted.ErrorMessage();
    ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  }
};

class ShippedPuzzleTest : public PuzzleAtStart,
                          public testing::WithParamInterface<std::tuple<std::string, bool>> {};

// The solver plays the stage to its clear through the touch device, as a child would.
TEST_P(ShippedPuzzleTest, IsClearedByThePlannedTouches) {
  const auto& [scene, easy] = GetParam();
  // EasyMode is static and outlives the world, so each case sets it afresh, before booting.
  game::GameModeBase::EasyMode = easy;
  BootAt(scene, kScreens[0]);
  PuzzleSolver solver(world_);
  auto solved = solver.Solve();
  ASSERT_TRUE(solved) << scene << ": " << solved.ErrorMessage();
  EXPECT_TRUE(Mode()->IsClear());
  // A clear without a drag would mean that the stage was already clear at its start. The loop
  // below then checks the trains themselves.
  EXPECT_GE(solved->drags, 1);
  for (const game::Train* train : world_.FindObjectsOfType<game::Train>()) {
    EXPECT_FALSE(train->IsSingle()) << train->GetGameObject().Name();
  }
}

INSTANTIATE_TEST_SUITE_P(BuildList, ShippedPuzzleTest,
                         testing::Combine(testing::ValuesIn(ShippedPuzzles()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
                           // Test names must be unique within the suite, so the first six
                           // characters must differ between stages. "000905_Blocked" in easy mode
                           // would give "Stage000905Easy".
                           return "Stage" + std::get<0>(info.param).substr(0, 6) +
                                  (std::get<1>(info.param) ? "Easy" : "Normal");
                         });

class ShippedPuzzleStartTest
    : public PuzzleAtStart,
      public testing::WithParamInterface<std::tuple<std::string, ScreenSize>> {};

TEST_P(ShippedPuzzleStartTest, IsFitToPlay) {
  const auto& [scene, screen] = GetParam();
  BootAt(scene, screen);
  const std::vector<std::string> problems = StartProblems(world_);
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(
    BuildList, ShippedPuzzleStartTest,
    testing::Combine(testing::ValuesIn(ShippedPuzzles()), testing::ValuesIn(kScreens)),
    [](const testing::TestParamInfo<std::tuple<std::string, ScreenSize>>& info) {
      return "Stage" + std::get<0>(info.param).substr(0, 6) + "At" + std::get<1>(info.param).name;
    });

// The scene is a file name without its extension; the problem is text that the reported message
// must contain.
struct Unfit {
  const char* scene;
  const char* problem;
};

class UnfitPuzzleTest : public PuzzleAtStart,
                        public testing::WithParamInterface<std::tuple<Unfit, ScreenSize>> {};

// Small stages each with one fault: the check names it on every screen shape.
TEST_P(UnfitPuzzleTest, IsRefused) {
  const auto& [unfit, screen] = GetParam();
  BootAt(std::string("Tests/Scenes/Stage/Unfit/") + unfit.scene + ".scene.json", screen);
  const std::vector<std::string> problems = StartProblems(world_);
  // Exactly one problem is allowed, so a fixture must be sound in all other respects that
  // StartProblems checks, on all three screens.
  ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
  EXPECT_NE(problems.front().find(unfit.problem), std::string::npos) << problems.front();
}

constexpr Unfit kUnfit[] = {
    {"000901_OneCarColour", "colour 'TrainBlue' has one car only (TrainBlue_1)"},
    {"000902_ClearAtStart", "clear before the first touch"},
    {"000903_OffTheRails", "TrainRed_2 stands off the rails at (9.5, 2.4)"},
    {"000904_OutOfView", "TrainRed_1 at (1.5, 0.4) is not wholly in view"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, UnfitPuzzleTest,
                         testing::Combine(testing::ValuesIn(kUnfit), testing::ValuesIn(kScreens)),
                         [](const testing::TestParamInfo<std::tuple<Unfit, ScreenSize>>& info) {
                           // Skips the six digits and the underscore, so fixture names must keep
                           // that prefix: "000901_OneCarColour" leaves "OneCarColour".
                           return test::CaseName(
                                      std::string(std::get<0>(info.param).scene).substr(7)) +
                                  "At" + std::get<1>(info.param).name;
                         });

using PuzzleSolverRefusalTest = PuzzleAtStart;

// Each colour's engine stands behind a car of the other colour: no drag joins two cars of
// a colour without running into another car, and the solver says so instead of
// pretending.
TEST_F(PuzzleSolverRefusalTest, ReportsAStageItCannotClear) {
  BootAt("Tests/Scenes/Stage/Unfit/000905_Blocked.scene.json", kScreens[0]);
  // The stage passes the start check, so the refusal below comes from the search for a drag and
  // not from a faulty start.
  EXPECT_TRUE(StartProblems(world_).empty());
  PuzzleSolver solver(world_);
  auto solved = solver.Solve();
  ASSERT_FALSE(solved);
  EXPECT_NE(solved.ErrorMessage().find("no drag joins two cars of a colour"), std::string::npos)
      << solved.ErrorMessage();
  EXPECT_FALSE(Mode()->IsClear());
}

}  // namespace
}  // namespace app::puzzle_test
