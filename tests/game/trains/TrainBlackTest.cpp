#include "game/trains/TrainBlack.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/flow/GameModeBase.h"
#include "game/trains/TrainColor.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// A black car on cell 3 of a straight line, with the neighbour a case asks for placed
// right behind it (coupled at scene start): another black car, a plain car of the car
// base (a head car when the case says so, never a manipulator itself) or a red car.
// Colours come from a two-word list.
class TrainBlackTest : public testing::Test {
 protected:
  TrainBlackTest() {
    previousColors_ = TrainColor::SetProvider([](std::string_view word) {
      return word == "TrainBlack" ? 0 : word == "TrainRed" ? 1 : -1;
    });
    stage.Line(0, 0, 9);
    stage.Build();
  }
  ~TrainBlackTest() override {
    TrainColor::SetProvider(std::move(previousColors_));
    GameModeBase::ResetStaticState();
  }

  // The black car, and behind it a neighbour made from `prefab` (none when empty).
  TrainBlack& Place(const std::string& prefab, const std::string& name, bool isHead) {
    std::string text = R"({"objects": [
      {"prefab": "Black_Car", "name": "TrainBlack_1", "transform": {"position": [3.5, 0, 0.4]}})";
    if (!prefab.empty()) {
      text += R"(, {"prefab": ")" + prefab + R"(", "name": ")" + name +
              R"(", "transform": {"position": [4.5, 0, 0.4]},
         "overrides": [{"type": ")" +
              (prefab == "Black_Car" ? "TrainBlack" : "Train") + R"(", "fields": {"isHead": )" +
              (isHead ? "true" : "false") + "}}]}";
    }
    text += "]}";
    auto roots = stage.Instantiate(text);
    EXPECT_FALSE(roots.empty());
    TrainBlack* black = roots.empty() ? nullptr : roots[0]->GetComponent<TrainBlack>();
    EXPECT_NE(black, nullptr);
    stage.Step();
    return *black;
  }

  TrainStage stage;

 private:
  TrainColor::Provider previousColors_;
};

struct BlackCase {
  const char* name;
  const char* prefab;
  const char* neighborName;
  bool neighborIsHead;
  bool easy;
  bool manipulator;
};

void PrintTo(const BlackCase& c, std::ostream* os) { *os << c.name; }

class TrainBlackManipulatorTest : public TrainBlackTest,
                                  public testing::WithParamInterface<BlackCase> {};

TEST_P(TrainBlackManipulatorTest, PullsOnlyBesideAPlainCarOfItsColourOrInEasyMode) {
  const BlackCase& c = GetParam();
  GameModeBase::EasyMode = c.easy;
  TrainBlack& black = Place(c.prefab, c.neighborName, c.neighborIsHead);
  EXPECT_EQ(black.IsSingle(), *c.prefab == '\0');
  EXPECT_EQ(black.IsManipulator(), c.manipulator);
  EXPECT_EQ(black.HasManipulatorInChain(), c.manipulator);
}

INSTANTIATE_TEST_SUITE_P(
    Neighbors, TrainBlackManipulatorTest,
    testing::Values(
        BlackCase{"Alone", "", "", false, false, false},
        BlackCase{"BesideABlackHeadCar", "CarBase", "TrainBlack_Head", true, false, false},
        BlackCase{"BesideABlackCar", "Black_Car", "TrainBlack_2", false, false, true},
        BlackCase{"BesideACarOfAnotherColour", "Red_Car", "TrainRed_1", false, false, false},
        BlackCase{"AloneInEasyMode", "", "", false, true, true},
        BlackCase{"BesideABlackHeadCarInEasyMode", "CarBase", "TrainBlack_Head", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag set in the scene is not what counts: a black car marked as a manipulator
// still does not pull on its own.
TEST_F(TrainBlackTest, ItsOwnManipulatorFlagIsNotAsked) {
  TrainBlack& black = Place("", "", false);
  black.SetIsManipulator(true);
  EXPECT_FALSE(black.IsManipulator());
}

struct BlackDragCase {
  const char* name;
  const char* prefab;
  const char* neighborName;
  bool neighborIsHead;
  bool moves;
};

void PrintTo(const BlackDragCase& c, std::ostream* os) { *os << c.name; }

class TrainBlackDragTest : public TrainBlackTest,
                           public testing::WithParamInterface<BlackDragCase> {};

// Beside a head car of its colour the black car cannot be dragged; beside a plain black
// car it pulls the pair.
TEST_P(TrainBlackDragTest, DraggingTheBlackCarLeft) {
  const BlackDragCase& c = GetParam();
  TrainBlack& black = Place(c.prefab, c.neighborName, c.neighborIsHead);
  const float startX = X(black);
  FingerDrag drag(stage, black, 0, black.GetTransform().Position());
  stage.Step();
  for (int i = 0; i < 8; ++i) {
    drag.MoveBy({-0.2f, 0, 0});
    stage.Step();
  }
  EXPECT_EQ(X(black) < startX - 0.5f, c.moves) << X(black);
}

INSTANTIATE_TEST_SUITE_P(
    Neighbors, TrainBlackDragTest,
    testing::Values(BlackDragCase{"BesideAHeadCar", "CarBase", "TrainBlack_Head", true, false},
                    BlackDragCase{"BesideAPlainCar", "Black_Car", "TrainBlack_2", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
