#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/solver/PuzzleSolver.h"
#include "engine/animation/Animator.h"
#include "engine/math/Rect.h"
#include "game/rail/MathUtility.h"
#include "game/rail/RailTilemap.h"
#include "tests/app/PuzzleStagePlay.h"

namespace app::puzzle_test {
namespace {

using engine::Vector3;

struct CarDesign {
  std::string name;
  std::string colour;  // the colour word the car's name begins with
  bool head;
};

struct StageDesign {
  std::string scene;
  std::vector<CarDesign> cars;
  bool junction;
  bool gohoubi;
  std::string celebration;  // the window the clear opens
  std::string next;         // the scene that follows; empty: not made yet
};

void PrintTo(const StageDesign& design, std::ostream* os) { *os << design.scene; }

const std::vector<StageDesign>& Stages() {
  static const std::vector<StageDesign> stages{
      {"000001_Puzzle",
       {{"TrainRed_1", "TrainRed", true}, {"TrainRed_2", "TrainRed", false}},
       false,
       false,
       "StageUI_Clear1",
       "000002_Puzzle"},
      {"000002_Puzzle",
       {{"TrainRed_1", "TrainRed", true},
        {"TrainRed_2", "TrainRed", false},
        {"TrainBlue_1", "TrainBlue", true},
        {"TrainBlue_2", "TrainBlue", false},
        {"TrainYellow_1", "TrainYellow", true},
        {"TrainYellow_2", "TrainYellow", false}},
       true,
       false,
       "StageUI_Clear1",
       "000003_Puzzle"},
      {"000003_Puzzle",
       {{"TrainGreen_1", "TrainGreen", true},
        {"TrainGreen_2", "TrainGreen", false},
        {"TrainGreen_3", "TrainGreen", false}},
       false,
       true,
       "StageUI_Gohoubi",
       "000004_Story"},
      // The last stage of story 0, made by the stage generator: back to the book.
      {"000007_Puzzle",
       {{"TrainPink_1", "TrainPink", true},
        {"TrainPink_2", "TrainPink", false},
        {"TrainBlue_1", "TrainBlue", true},
        {"TrainBlue_2", "TrainBlue", false},
        {"TrainBlue_3", "TrainBlue", false},
        {"TrainPurple_1", "TrainPurple", true},
        {"TrainPurple_2", "TrainPurple", false},
        {"TrainYellow_1", "TrainYellow", true},
        {"TrainYellow_2", "TrainYellow", false}},
       true,
       false,
       "StageUI_Clear1",
       "MainMenu"},
  };
  return stages;
}

class PuzzleStageDesignTest : public PuzzleStagePlay,
                              public testing::WithParamInterface<StageDesign> {};

TEST_P(PuzzleStageDesignTest, LoadsWithTheCarsOfItsDesignApartAndInView) {
  const StageDesign& design = GetParam();
  Boot(design.scene);
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  EXPECT_TRUE(IsLoaded("StageUI"));

  std::set<std::string> names;
  for (const game::Train* train : world_.FindObjectsOfType<game::Train>()) {
    names.insert(train->GetGameObject().Name());
  }
  std::set<std::string> expected;
  for (const CarDesign& car : design.cars) expected.insert(car.name);
  EXPECT_EQ(names, expected);

  const game::GameModePuzzle* mode = Mode();
  ASSERT_NE(mode, nullptr);
  const engine::Rect show = game::MathUtility::GetShowRect();
  const game::RailTilemap* rail = world_.FindObjectOfType<game::RailTilemap>();
  ASSERT_NE(rail, nullptr);
  for (const CarDesign& car : design.cars) {
    SCOPED_TRACE(car.name);
    const game::Train* train = Car(car.name);
    ASSERT_NE(train, nullptr);
    // Same colour word, same colour; the colour is one the game knows.
    EXPECT_EQ(train->TrainColorType(), mode->ColorTypeOf(car.colour));
    EXPECT_NE(train->TrainColorType(), -1);
    EXPECT_EQ(train->IsHead(), car.head);
    EXPECT_EQ(train->IsManipulator(), car.head);
    // Nothing coupled at the start, and every car on a rail.
    EXPECT_TRUE(train->IsSingle());
    EXPECT_TRUE(rail->RailParams().count(rail->GetLocalLocation(At(car.name))));
    // Well inside the playable part of the screen: a car's width from every edge.
    const engine::Vector2 screen = ScreenOf(At(car.name));
    const float margin = 60.0f;
    EXPECT_GT(screen.x, show.xMin() * kWidth + margin);
    EXPECT_LT(screen.x, show.xMax() * kWidth - margin);
    EXPECT_GT(screen.y, show.yMin() * kHeight + margin);
    EXPECT_LT(screen.y, show.yMax() * kHeight - margin);
    for (const CarDesign& other : design.cars) {
      if (other.name == car.name) continue;
      EXPECT_GT((At(other.name) - At(car.name)).Magnitude(), 1.9f) << other.name;
    }
  }
  // Every colour has an engine to move its cars.
  for (const CarDesign& car : design.cars) {
    bool engine = false;
    for (const CarDesign& other : design.cars)
      engine = engine || (other.colour == car.colour && other.head);
    EXPECT_TRUE(engine) << car.name;
  }
  EXPECT_EQ(!rail->JunctionParams().empty(), design.junction);
  // Every rail cell is open to the cars: none lies outside the view.
  EXPECT_TRUE(rail->OutsideTiles().empty());
  engine::GameObject* model = world_.Find("Gohoubi");
  EXPECT_EQ(model, nullptr);  // inactive objects are not found, and it is inactive until used
  EXPECT_FALSE(mode->IsClear());
}

// A child can finish every stage: dragging the cars together clears it, and the stage
// celebrates and goes on.
TEST_P(PuzzleStageDesignTest, ATouchScriptClearsIt) {
  const StageDesign& design = GetParam();
  Boot(design.scene);
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  // Generated stages are played by the solver's touches; the others by hand-made drags.
  if (ClearScripts().count(design.scene)) {
    ASSERT_TRUE(PlayScript(ClearScripts().at(design.scene)));
  } else {
    auto solved = PuzzleSolver(world_).Solve();
    ASSERT_TRUE(solved) << solved.ErrorMessage();
  }
  game::GameModePuzzle* mode = Mode();
  ASSERT_TRUE(StepUntil([&] { return mode->IsClear(); }, 30));
  const int stageNo = game::GameModeBase::CurrentStageNo;
  EXPECT_EQ(engine::Preferences::Instance().GetInt("LastStage", -1), stageNo);

  ASSERT_TRUE(StepUntil([&] { return IsLoaded(design.celebration); }, 150));
  if (design.gohoubi) {
    // The reward figure comes out and plays while the stage holds the touches.
    ASSERT_TRUE(StepUntil([this] { return world_.Find("Gohoubi") != nullptr; }, 60));
    const auto* animator = world_.Find("Gohoubi")->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Gohoubi01"));
  }
  if (!design.next.empty()) {
    ASSERT_TRUE(StepUntil([&] { return ActiveScene() == design.next; }, 12 * 30));
    if (design.next.find("Puzzle") != std::string::npos) {
      EXPECT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
    } else if (design.next == "MainMenu") {
      // The story is over: the book opens with the next story due.
      EXPECT_EQ(engine::Preferences::Instance().GetInt("NextStage", 0), (stageNo / 100 + 1) * 100);
    } else {
      // A story stage: its window comes and the screen fades in for its first line.
      EXPECT_TRUE(StepUntil(
          [this] {
            const game::UISystem* ui = game::UISystem::Get();
            return IsLoaded("StageUI") && ui && ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
          },
          120));
    }
    return;
  }
  // The last stage leads to a scene the game does not have yet: the stage shows again
  // with its window, so the child is neither left on a covered screen nor without a way
  // out.
  const std::string missing = game::GameModeBase::GetNextStageName();
  ASSERT_TRUE(
      StepUntil([&] { return log_.Contains("Scene transition to '" + missing + "'"); }, 16 * 30));
  ASSERT_TRUE(StepUntil([this] { return IsLoaded("StageUI"); }, 60));
  EXPECT_EQ(ActiveScene(), design.scene);
  EXPECT_TRUE(StepUntil([] { return !game::UISystem::Get()->FadePanel()->ActiveSelf(); }, 60));
  EXPECT_EQ(engine::Preferences::Instance().GetInt("NextStage", 0), (stageNo / 100 + 1) * 100);
}

INSTANTIATE_TEST_SUITE_P(Shipped, PuzzleStageDesignTest, testing::ValuesIn(Stages()),
                         [](const testing::TestParamInfo<StageDesign>& info) {
                           return "Stage" + info.param.scene.substr(0, 6);
                         });

}  // namespace
}  // namespace app::puzzle_test
