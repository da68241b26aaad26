/*
 * Puts the shipped main character, two coupled halves sharing one model, on rails and checks what
 * the model shows while the halves are dragged, change places or run into a car. The fixture lays
 * the rails, then Place instantiates the character with its overrides and runs one frame before a
 * test uses it. Finger drags or directly set model positions are the input; the animator, the
 * model's scale and position, and the collected log lines are the output. The parameterised suites
 * share this fixture, and the last test builds its own stage with rails running up the map.
 */
#include "game/trains/TrainMain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/devtools/SimulationEvents.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// The shipped main character on a straight line on row 0 from x = 0 to x = 12, its
// halves on cells 3 and 4; the simulation log's records are collected.
class TrainMainTest : public testing::Test {
 protected:
  TrainMainTest() {
    stage.Line(0, 0, 12);
    stage.Build();
    // SetSink hands back the sink it replaces. The lambda captures this, so it must not stay
    // installed once the fixture is gone; the destructor puts the earlier sink back.
    previousSink_ = SimulationEvents::SetSink(
        [this](std::string_view type, const SimulationEvents::Fields& fields) {
          std::string line(type);
          for (const auto& field : fields) {
            // Fields that hold something other than a string are left out, so a collected line
            // reads like "tremble train=Hero car=..." whatever else is logged.
            if (const auto* text = std::get_if<std::string>(&field.value)) {
              line += " " + field.key + "=" + *text;
            }
          }
          if (type == "tremble") trembles.push_back(line);
        });
  }
  ~TrainMainTest() override { SimulationEvents::SetSink(std::move(previousSink_)); }

  // The main character's overrides go on its root (face) and its halves.
  TrainMain& Place(const std::string& face = "Left", bool manipulator = true) {
    // Pasted into the JSON without quotes, so it has to be the literal true or false. Both halves
    // get the same value.
    const std::string isManipulator = manipulator ? "true" : "false";
    const std::string text = R"({"objects": [
      {"prefab": "TrainMain", "name": "Hero", "transform": {"position": [4, 0, 0.4]},
       "overrides": [
         {"type": "TrainMain", "fields": {"faceDirection": ")" +
                             face + R"("}},
         {"path": "TrainMain_Left", "type": "Train", "fields": {"isManipulator": )" +
                             isManipulator + R"(}},
         {"path": "TrainMain_Right", "type": "Train", "fields": {"isManipulator": )" +
                             isManipulator + R"(}}]}]})";
    auto roots = stage.Instantiate(text);
    EXPECT_EQ(roots.size(), 1u);
    TrainMain* hero = roots.empty() ? nullptr : roots[0]->GetComponent<TrainMain>();
    EXPECT_NE(hero, nullptr);
    // One frame runs before the reference is handed out, so tests see the halves already coupled
    // and the model in place.
    stage.Step();
    return *hero;
  }

  // The sign tells which way the model is turned: a mirrored model has a negative x scale.
  static float ScaleX(const TrainMain& hero) { return hero.Model()->LocalScale().x; }

  // Lays the halves' models down at these x positions (on row 0) and lets a frame run.
  void PutModels(TrainMain& hero, float leftX, float rightX) {
    hero.TrainLeft()->SetModelPosition({leftX, 0.0f, 0.4f});
    hero.TrainRight()->SetModelPosition({rightX, 0.0f, 0.4f});
    stage.Step();
  }

  TrainStage stage;
  std::vector<std::string> trembles;

 private:
  SimulationEvents::Sink previousSink_;
};

TEST_F(TrainMainTest, TheHalvesAreOneCoupledPairAndTheModelStandsBetweenThem) {
  TrainMain& hero = Place();
  ASSERT_NE(hero.TrainLeft(), nullptr);
  ASSERT_NE(hero.TrainRight(), nullptr);
  // The left half is the front of the pair. The right half's free end is therefore its back, which
  // is where the coupling test looks for the new car.
  EXPECT_EQ(hero.TrainLeft()->BackTrain(), hero.TrainRight());
  EXPECT_EQ(hero.TrainRight()->FrontTrain(), hero.TrainLeft());
  // Halfway between the halves: cells 3 and 4 have their centres at 3.5 and 4.5.
  ExpectNear(hero.Model()->Position(), {4.0f, 0.0f, 0.4f});
  ASSERT_NE(hero.Anim(), nullptr);
  EXPECT_TRUE(hero.Anim()->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(TrainMainTest, TheModelFollowsADraggedHalfAndReportsItsState) {
  TrainMain& hero = Place();
  Train& right = *hero.TrainRight();
  FingerDrag drag(stage, right, 0, right.GetTransform().Position());
  stage.Step();
  for (int i = 0; i < 10; ++i) {
    drag.MoveBy({0.3f, 0, 0});
    stage.Step();
  }
  // The midpoint is taken between the first children of the halves, not between the halves
  // themselves.
  const float left = hero.TrainLeft()->GetTransform().GetChild(0).Position().x;
  const float rightX = right.GetTransform().GetChild(0).Position().x;
  // The right half starts at 4.5, so this makes sure the drag really moved it before the midpoint
  // is compared.
  EXPECT_GT(rightX, 4.6f);
  EXPECT_NEAR(hero.Model()->Position().x, (left + rightX) * 0.5f, 1e-4f);
  EXPECT_EQ(hero.Anim()->GetInteger("State"), 1);
  EXPECT_GT(hero.Anim()->GetFloat("Speed"), 0.0f);
  EXPECT_TRUE(trembles.empty());
}

// One facing with the x scale expected while the halves are in order and while they are crossed.
struct CrossingCase {
  const char* name;
  const char* face;
  float scaleInPlace;
  float scaleCrossed;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

class TrainMainCrossingTest : public TrainMainTest,
                              public testing::WithParamInterface<CrossingCase> {};

// The face stays on the left half's side: when the halves change places the model turns,
// and turns back when they change back.
TEST_P(TrainMainCrossingTest, CrossingHalvesTurnTheModel) {
  const CrossingCase& c = GetParam();
  TrainMain& hero = Place(c.face);
  EXPECT_EQ(ScaleX(hero), c.scaleInPlace);
  // The left half's model is now to the right of the right half's, 4.6 against 3.4.
  PutModels(hero, 4.6f, 3.4f);
  EXPECT_EQ(ScaleX(hero), c.scaleCrossed);
  PutModels(hero, 4.8f, 3.2f);  // still crossed: no further turn
  EXPECT_EQ(ScaleX(hero), c.scaleCrossed);
  PutModels(hero, 3.5f, 4.5f);
  EXPECT_EQ(ScaleX(hero), c.scaleInPlace);
}

// Facing left goes with scale 1, so the character facing right starts mirrored at -1 and crossing
// brings it to 1.
INSTANTIATE_TEST_SUITE_P(Faces, TrainMainCrossingTest,
                         testing::Values(CrossingCase{"FacingLeft", "Left", 1.0f, -1.0f},
                                         CrossingCase{"FacingRight", "Right", -1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here state is the value expected in the animator's "State" parameter: 0 for a drag that can move
// nothing, 1 for one that pulls.
struct DragCase {
  const char* name;
  bool manipulator;
  bool halfIsLeft;
  bool trembles;
  int state;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class TrainMainDragTest : public TrainMainTest, public testing::WithParamInterface<DragCase> {};

// A drag that cannot move anything makes the character tremble and report rest; a
// character that can pull is simply dragged.
TEST_P(TrainMainDragTest, DraggingAHalf) {
  const DragCase& c = GetParam();
  TrainMain& hero = Place("Left", c.manipulator);
  Train& half = c.halfIsLeft ? *hero.TrainLeft() : *hero.TrainRight();
  const float startX = X(half);
  FingerDrag drag(stage, half, 0, half.GetTransform().Position());
  stage.Step();
  // Each half is pulled outward, away from its partner: the left one toward -x, the right one
  // toward +x.
  drag.MoveBy({c.halfIsLeft ? -0.2f : 0.2f, 0, 0});
  stage.Step();
  // The half is in the advance state even when it cannot move. That is why the tremble cases check
  // separately that the animator still reports 0.
  ASSERT_TRUE(half.IsState<TrainAdvanceState>());
  EXPECT_EQ(TrainMain::IsDontMove(half), c.trembles);
  // The tremble is looked for one frame after the half was found unable to move.
  stage.Step();
  EXPECT_EQ(hero.Anim()->GetCurrentAnimatorStateInfo(0).IsName("Tremble"), c.trembles);
  EXPECT_EQ(hero.Anim()->GetInteger("State"), c.state);
  if (c.trembles) {
    // Comparing the whole vector also checks that just one record has been written so far and that
    // it names the dragged half.
    EXPECT_EQ(trembles,
              (std::vector<std::string>{"tremble train=Hero car=" + half.GetGameObject().Name()}));
    for (int i = 0; i < 5; ++i) {
      drag.MoveBy({c.halfIsLeft ? -0.3f : 0.3f, 0, 0});
      stage.Step();
    }
    // Compared exactly: five more pulls of 0.3 must not shift the half at all.
    EXPECT_EQ(X(half), startX);
  } else {
    EXPECT_TRUE(trembles.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, TrainMainDragTest,
    testing::Values(DragCase{"RightHalfWithoutManipulator", false, false, true, 0},
                    DragCase{"LeftHalfWithoutManipulator", false, true, true, 0},
                    DragCase{"RightHalfThatPulls", true, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs a facing with the clip the coupling should play; bumpSign is the expected direction of the
// bump along x.
struct ConnectCase {
  const char* name;
  const char* face;
  const char* played;
  float bumpSign;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class TrainMainConnectTest : public TrainMainTest,
                             public testing::WithParamInterface<ConnectCase> {};

// The right half runs into a car: the model plays the coupling on the side it faces and
// bumps toward the right half, out and back.
TEST_P(TrainMainConnectTest, TheRightHalfCouplesACar) {
  const ConnectCase& c = GetParam();
  TrainMain& hero = Place(c.face);
  // The right half stands on cell 4, which leaves cell 5 free, so the drag has to close a gap
  // before the cars couple.
  Train& car = stage.AddCar(Rail(6, 0));
  stage.Step();
  Train& right = *hero.TrainRight();
  FingerDrag drag(stage, right, 0, right.GetTransform().Position());
  stage.Step();
  bool coupled = false;
  float extreme = 0.0f;
  // The loop stops in the very frame the cars couple, because the clip is checked before another
  // frame runs.
  for (int i = 0; i < 30 && !coupled; ++i) {
    drag.MoveBy({0.2f, 0, 0});
    stage.Step();
    coupled = right.BackTrain() == &car;
  }
  ASSERT_TRUE(coupled);
  EXPECT_TRUE(hero.Anim()->GetCurrentAnimatorStateInfo(0).IsName(c.played));
  for (int i = 0; i < 6; ++i) {
    stage.Step();
    // Keeps the furthest offset with its sign. A bump the wrong way, say -0.4, then gives a
    // negative product below and fails, though its size is over 0.3.
    if (std::abs(hero.ConnectOffset()) > std::abs(extreme)) extreme = hero.ConnectOffset();
  }
  EXPECT_GT(extreme * c.bumpSign, 0.3f);
  stage.Step(12);
  // Eighteen frames after the coupling the bump has to be over and the model back in the middle.
  EXPECT_NEAR(hero.ConnectOffset(), 0.0f, 1e-4f);
}

// The right half is behind a character facing left and ahead of one facing right, so the clip
// differs. The bump goes toward the right half both times, so the sign does not.
INSTANTIATE_TEST_SUITE_P(Faces, TrainMainConnectTest,
                         testing::Values(ConnectCase{"FacingLeft", "Left", "ConnectBack", 1.0f},
                                         ConnectCase{"FacingRight", "Right", "ConnectFront", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A half set down beside the rails is moved one step along them from the other half,
// toward world +z: on a line running up the map it stands on the next cell up.
TEST(TrainMainPlacementTest, AHalfOffTheRailsIsPutOnThemNextToItsPartner) {
  TrainStage stage;
  stage.Place({6, 0, 0}, rail_test::End(), 90);
  for (int y = 1; y < 5; ++y) stage.Place({6, y, 0}, rail_test::Straight(), 90);
  stage.Place({6, 5, 0}, rail_test::End(), 270);
  stage.Build();
  auto roots = stage.Instantiate(R"({"objects": [
    {"prefab": "TrainMain", "name": "Hero", "transform": {"position": [6, 0, 2.4]}}]})");
  ASSERT_EQ(roots.size(), 1u);
  const TrainMain& hero = *roots[0]->GetComponent<TrainMain>();
  // Before any frame has run the left half still stands at x = 5.5, in column 5, where no rail was
  // laid. The right half's column is 6, which has the rails.
  ExpectNear(hero.TrainLeft()->GetTransform().Position(), {5.5f, 0.0f, 2.4f});
  stage.Step(2);
  ExpectNear(hero.TrainRight()->GetTransform().Position(), Rail(6, 2));
  ExpectNear(hero.TrainLeft()->GetTransform().Position(), Rail(6, 3));
  // The half's own model must be moved along with it, since the character's model is placed
  // between the two.
  ExpectNear(hero.TrainLeft()->ModelPosition(), Rail(6, 3));
  ExpectNear(hero.Model()->Position(), (Rail(6, 2) + Rail(6, 3)) * 0.5f);
}

}  // namespace
}  // namespace game
