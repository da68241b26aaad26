#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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

// One drag of the touch script that clears a stage: the finger starts on `car` and
// follows the rail cells of `via`; it goes on past the last one (the car lags behind the
// finger) until the two named cars are coupled.
struct ScriptedDrag {
  std::string car;
  std::vector<std::pair<int, int>> via;
  Vector3 past;
  std::pair<std::string, std::string> coupled;
};

struct StageDesign {
  std::string scene;
  std::vector<CarDesign> cars;
  bool junction;
  bool gohoubi;
  std::vector<ScriptedDrag> script;
  std::string celebration;  // the window the clear opens
  std::string next;         // the scene that follows; empty: not made yet
};

const Vector3 kRight{1.5f, 0.0f, 0.0f};
const Vector3 kLeft{-1.5f, 0.0f, 0.0f};

void PrintTo(const StageDesign& design, std::ostream* os) { *os << design.scene; }

const std::vector<StageDesign>& Stages() {
  static const std::vector<StageDesign> stages{
      {"000001_Puzzle",
       {{"TrainRed_1", "TrainRed", true}, {"TrainRed_2", "TrainRed", false}},
       false,
       false,
       {{"TrainRed_1", {{12, 3}}, kRight, {"TrainRed_1", "TrainRed_2"}}},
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
       {{"TrainBlue_1", {{12, 2}}, kRight, {"TrainBlue_1", "TrainBlue_2"}},
        {"TrainYellow_1", {{12, 0}}, kRight, {"TrainYellow_1", "TrainYellow_2"}},
        // Up the junction's branch to the siding.
        {"TrainRed_1", {{5, 4}, {6, 5}, {7, 6}, {12, 6}}, kRight, {"TrainRed_1", "TrainRed_2"}}},
       "StageUI_Clear1",
       "000003_Puzzle"},
      {"000003_Puzzle",
       {{"TrainGreen_1", "TrainGreen", true},
        {"TrainGreen_2", "TrainGreen", false},
        {"TrainGreen_3", "TrainGreen", false}},
       false,
       true,
       // To the car on the right, then back with it to the one on the left.
       {{"TrainGreen_1", {{13, 6}}, kRight, {"TrainGreen_1", "TrainGreen_2"}},
        {"TrainGreen_1", {{5, 6}}, kLeft, {"TrainGreen_1", "TrainGreen_3"}}},
       "StageUI_Gohoubi",
       ""},
  };
  return stages;
}

class PuzzleStageDesignTest : public PuzzleStagePlay,
                              public testing::WithParamInterface<StageDesign> {
 protected:
  // Runs the stage's touch script; false (with a message) when a drag does not end
  // in its coupling.
  testing::AssertionResult PlayScript() {
    for (const ScriptedDrag& drag : GetParam().script) {
      std::vector<Vector3> path{At(drag.car)};
      for (const auto& [x, y] : drag.via) path.push_back(Cell(x, y));
      path.push_back(path.back() + drag.past);
      const std::string a = drag.coupled.first;
      const std::string b = drag.coupled.second;
      if (!Drag(path, [this, a, b] { return Coupled(a, b); })) {
        return testing::AssertionFailure()
               << "dragging " << drag.car << " did not couple " << a << " and " << b << "; "
               << drag.car << " stopped at " << At(drag.car).x << ", " << At(drag.car).z;
      }
    }
    return testing::AssertionSuccess();
  }
};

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
  ASSERT_TRUE(PlayScript());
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
    EXPECT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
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
