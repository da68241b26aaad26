/*
 * Exercises single cars and short chains on a working rail stage by calling the cars' own methods
 * directly instead of sending touches. The fixture lays a ten-cell line, cars link to a neighbour
 * one cell away as they are added, and a test then couples, uncouples, drags, rolls or recolours
 * them. Links, announcements and touch values are read right after a call, while state changes,
 * sounds and animator switches are read after a stage.Step(). Announcements go to one log shared
 * by the watched cars, so their order across cars is checked too.
 */
#include "game/trains/Train.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainColor.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// Drains the walk into a list, so one comparison covers both which cars are in a chain and their
// order.
std::vector<Train*> Walk(TrainEnumerator walk) { return walk.Rest(); }

// The links of a car, to check that a refusal changes nothing.
struct Links {
  // Null in either field marks a free slot; a single car has null in both.
  Train* front;
  Train* back;
  // Compares pointers: two values are equal when they name the same car objects.
  bool operator==(const Links&) const = default;
};
// The result is a snapshot. Later couplings do not alter it, which is what makes a before and
// after comparison possible.
Links LinksOf(const Train& car) { return {car.FrontTrain(), car.BackTrain()}; }

// A straight line on row 0 from x = 0 to x = 9.
class TrainTest : public testing::Test {
 public:
  // The tiles go down before Build, which adds the rail grid and runs frames until it reports
  // ready, so cars added later find a finished grid. The members are public because the refusal
  // cases below reach Car and stage through a TrainTest reference from outside the class.
  TrainTest() {
    stage.Line(0, 0, 9);
    stage.Build();
  }

  // Couplings and uncouplings of the given cars, in the order they were announced.
  void Watch(std::initializer_list<Train*> cars) {
    // Call this after placing the cars: links made by placement are then already there and stay
    // out of the log.
    for (Train* car : cars) {
      // The flag is true for the car whose ConnectTrain was called and false for the car it
      // touched. A running into B therefore logs "A connect", then "B connected".
      car->OnConnect().Subscribe([this, car](bool moving) {
        log.push_back(car->GetGameObject().Name() + (moving ? " connect" : " connected"));
      });
      car->OnDisconnect().Subscribe([this, car](Train* other) {
        log.push_back(car->GetGameObject().Name() + " from " + other->GetGameObject().Name());
      });
    }
  }

  // The name is more than a label: it appears in the log lines, and the colour is read from it
  // once a colour provider is installed.
  Train& Car(const std::string& name, int x, bool manipulator = true) {
    CarOptions options;
    options.name = name;
    options.manipulator = manipulator;
    return stage.AddCar(Rail(x, 0), options);
  }

  TrainStage stage;
  std::vector<std::string> log;
};

// No frame is run before the links are read, so they must exist as soon as a car is added. Lower x
// is the front side, and D stays single because cell 5 between it and C is empty.
TEST_F(TrainTest, CarsPlacedSideBySideAreLinkedLeftToFront) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  Train& c = Car("C", 4);
  Train& d = Car("D", 6);
  EXPECT_EQ(LinksOf(a), (Links{nullptr, &b}));
  EXPECT_EQ(LinksOf(b), (Links{&a, &c}));
  EXPECT_EQ(LinksOf(c), (Links{&b, nullptr}));
  EXPECT_TRUE(d.IsSingle());
  // Each car was snapped onto its rail centre and shows its model there.
  ExpectNear(b.GetTransform().Position(), Rail(3, 0));
  ExpectNear(b.ModelPosition(), Rail(3, 0));
}

// A walk started from B does not begin at B: it first goes to the end of the chain. The reverse
// order gives the same cars from the other end.
TEST_F(TrainTest, AChainIsWalkedFromEitherEndThroughItsMiddleCar) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  Train& c = Car("C", 4);
  EXPECT_EQ(Walk(b.GetEnumerator()), (std::vector<Train*>{&a, &b, &c}));
  EXPECT_EQ(Walk(b.GetReverseOrder()), (std::vector<Train*>{&c, &b, &a}));
  EXPECT_EQ(Walk(a.GetEnumerator()), (std::vector<Train*>{&a, &b, &c}));
  EXPECT_EQ(Walk(a.GetReverseOrder()), (std::vector<Train*>{&c, &b, &a}));
}

// With no neighbour at all, a car counts as an end of its chain and as having no neighbour of its
// colour, so the "exactly one" query is false.
TEST_F(TrainTest, ASingleCarIsItsOwnChain) {
  Train& a = Car("A", 2);
  EXPECT_EQ(Walk(a.GetEnumerator()), (std::vector<Train*>{&a}));
  EXPECT_EQ(Walk(a.GetReverseOrder()), (std::vector<Train*>{&a}));
  EXPECT_TRUE(a.IsTerminal());
  EXPECT_TRUE(a.IsSingleSameColor());
  EXPECT_FALSE(a.IsConnectSameColorOne());
}

// The walk must read the links as it advances instead of listing the cars up front. A has no
// neighbour at the first MoveNext, yet B, coupled afterwards, is still reached by the second.
TEST_F(TrainTest, AWalkFollowsACouplingMadeWhileItRuns) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 4);
  TrainEnumerator walk = a.GetEnumerator();
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), &a);
  a.Movement().MovementDirection = {1, 0, 0};
  ASSERT_TRUE(a.ConnectTrain(&b));
  ASSERT_TRUE(walk.MoveNext());
  EXPECT_EQ(walk.Current(), &b);
  EXPECT_FALSE(walk.MoveNext());
}

// A lies to the left of B, but its front slot is free and is filled first, so A and B end up as
// each other's front car. Slots of cars coupled on the move therefore do not tell left from right,
// unlike those of cars placed side by side.
TEST_F(TrainTest, CouplingFillsTheFirstFreeSlotsAndAnnouncesBothCars) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 4);
  Train& c = Car("C", 5);  // linked to B at creation: B.back = C
  Watch({&a, &b});
  a.Movement().MovementDirection = {1, 0, 0};
  ASSERT_TRUE(a.ConnectTrain(&b));
  EXPECT_EQ(LinksOf(a), (Links{&b, nullptr}));
  EXPECT_EQ(LinksOf(b), (Links{&a, &c}));
  EXPECT_EQ(log, (std::vector<std::string>{"A connect", "B connected"}));
}

// Both couplings happen before the same frame, so the second sound has to wait. Eight frames leave
// room for the 0.15 seconds between the two.
TEST_F(TrainTest, CouplingPlaysTheEffectAtTheCarAndTheSoundOneIntervalApart) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 4);
  Train& c = Car("C", 6);
  Train& d = Car("D", 8);
  a.Movement().MovementDirection = {1, 0, 0};
  c.Movement().MovementDirection = {1, 0, 0};
  ASSERT_TRUE(a.ConnectTrain(&b));
  ASSERT_TRUE(c.ConnectTrain(&d));
  stage.Step(8);
  const auto sounds = stage.Sounds("SoundConnect");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.45f);
  EXPECT_GE(sounds[1].time - sounds[0].time, 0.15 - 1e-6);
  // The effect hangs under the car, toward the car it coupled with, clamped to 0.39.
  engine::Transform* effect = a.GetTransform().Find("EffectConnect");
  // Stops the test before the pointer is used. The cars are two cells apart along x, so the
  // unclamped offset would exceed 0.39.
  ASSERT_NE(effect, nullptr);
  ExpectNear(effect->LocalPosition(), {0.39f, 1.2f, 0.0f});
  EXPECT_NE(c.GetTransform().Find("EffectConnect"), nullptr);
}

// Each refusal on its own; a refused coupling changes no link and announces nothing.
struct Refusal {
  // Doubles as the suffix of the generated test name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  // Builds the cars around the moving car A and returns the car A runs into.
  std::function<Train*(TrainTest&, Train& a)> arrange;
};

// GoogleTest finds this overload by argument lookup and prints the case by name instead of dumping
// the bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// TrainTest is a plain fixture, so the parameter is mixed in through WithParamInterface instead of
// TestWithParam.
class CouplingRefusalTest : public TrainTest, public testing::WithParamInterface<Refusal> {};

TEST_P(CouplingRefusalTest, IsRefusedAndChangesNothing) {
  Train& a = Car("A", 2);
  // Set before arrange runs, so that a case can override it, as the last one does by turning A
  // away.
  a.Movement().MovementDirection = {1, 0, 0};
  Train* target = GetParam().arrange(*this, a);
  ASSERT_NE(target, nullptr);
  // Both whole chains are recorded, since a refusal must not disturb cars farther along either. If
  // the target is already in A's chain the cars are listed twice, which does no harm: the links
  // are compared twice and the expected count is still zero.
  std::vector<Train*> cars = Walk(a.GetEnumerator());
  for (Train* car : Walk(target->GetEnumerator())) cars.push_back(car);
  std::vector<Links> before;
  for (Train* car : cars) before.push_back(LinksOf(*car));
  int announced = 0;
  // Subscribed after the cars are arranged, so links made by placement are not counted.
  for (Train* car : cars) car->OnConnect().Subscribe([&](bool) { ++announced; });

  EXPECT_FALSE(a.ConnectTrain(target));
  for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(LinksOf(*cars[i]), before[i]) << i;
  EXPECT_EQ(announced, 0);
}

// Each case breaks one condition and leaves the rest in order: A at x = 2 heads right and the
// touched chain starts at x = 4 with a gap between, except where the case itself changes that.
INSTANTIATE_TEST_SUITE_P(
    InTheirOrder, CouplingRefusalTest,
    testing::Values(Refusal{"TheTouchedCarIsInTheMiddleOfAChain",
                            [](TrainTest& t, Train&) {
                              // B2 has both slots taken by B1 and B3, so there is no free slot for
                              // A.
                              auto& self = t;
                              self.Car("B1", 4);
                              Train& middle = self.Car("B2", 5);
                              self.Car("B3", 6);
                              return &middle;
                            }},
                    Refusal{"ACarOfTheTouchedChainIsDragged",
                            [](TrainTest& t, Train&) {
                              auto& self = t;
                              Train& end = self.Car("B1", 4);
                              Train& dragged = self.Car("B2", 5);
                              dragged.DragMoveTo(3, dragged.GetTransform().Position(), {});
                              // The drag only asks for the new state; the frame performs the
                              // switch. The end car is returned, not the dragged one, so the
                              // refusal has to come from looking through the whole touched chain.
                              self.stage.Step();
                              EXPECT_TRUE(dragged.IsState<TrainAdvanceState>());
                              return &end;
                            }},
                    Refusal{"ACarOfTheMovingChainIsDrivenByAScript",
                            [](TrainTest& t, Train&) {
                              auto& self = t;
                              // A0 links to A on placement, so the script flag sits on a neighbour
                              // of the moving car and not on the car itself.
                              self.Car("A0", 1).Movement().IsAIMove = true;
                              return &self.Car("B", 4);
                            }},
                    Refusal{"TheMovingCarIsLocked",
                            [](TrainTest& t, Train& a) {
                              a.SetIsLockConnect(true);
                              return &t.Car("B", 4);
                            }},
                    Refusal{"TheTouchedCarIsLocked",
                            [](TrainTest& t, Train&) {
                              Train& b = t.Car("B", 4);
                              b.SetIsLockConnect(true);
                              return &b;
                            }},
                    Refusal{"TheTouchedCarIsAlreadyInTheChain",
                            [](TrainTest& t, Train&) {
                              auto& self = t;
                              // M fills the gap at x = 3 and links A, M and B into one chain. B
                              // still has a free slot, so without this refusal the chain could be
                              // closed into a ring.
                              self.Car("M", 3);
                              return &self.Car("B", 4);
                            }},
                    Refusal{"SameColourOnlyAndTheColoursDiffer",
                            [](TrainTest& t, Train& a) {
                              a.SetIsSameColorOnlyMode(true);
                              a.SetTrainColorType(0);
                              Train& b = t.Car("B", 4);
                              b.SetTrainColorType(1);
                              return &b;
                            }},
                    Refusal{"TheMovingCarHeadsAwayFromTheTouchedChain",
                            [](TrainTest& t, Train& a) {
                              auto& self = t;
                              // The touched side needs two cars here. Against a lone car the same
                              // wrong direction is accepted, as the next test shows.
                              Train& end = self.Car("B1", 4);
                              self.Car("B2", 5);
                              a.Movement().MovementDirection = {-1, 0, 0};
                              return &end;
                            }}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A heads left, away from B on its right, and the coupling still succeeds because B is single.
TEST_F(TrainTest, ASingleCarIsCoupledWhateverTheDirection) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 4);
  a.Movement().MovementDirection = {-1, 0, 0};
  EXPECT_TRUE(a.ConnectTrain(&b));
}

// In the first pair the colours differ and the flag is on the touched car, which is ignored. In
// the second the flag is on the moving car, and the coupling passes because both colours are 2.
TEST_F(TrainTest, OnlyTheMovingCarsSameColourFlagCounts) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 4);
  a.Movement().MovementDirection = {1, 0, 0};
  a.SetTrainColorType(0);
  b.SetTrainColorType(1);
  b.SetIsSameColorOnlyMode(true);
  EXPECT_TRUE(a.ConnectTrain(&b));

  Train& c = Car("C", 6);
  Train& d = Car("D", 8);
  c.Movement().MovementDirection = {1, 0, 0};
  c.SetIsSameColorOnlyMode(true);
  c.SetTrainColorType(2);
  d.SetTrainColorType(2);
  EXPECT_TRUE(c.ConnectTrain(&d));
}

// The car whose Disconnect is called announces first, then the other one. The sound is looked up
// after a frame has run.
TEST_F(TrainTest, UncouplingClearsBothSlotsAndAnnouncesBothCars) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  Watch({&a, &b});
  EXPECT_TRUE(b.Disconnect(&a, true));
  EXPECT_TRUE(a.IsSingle());
  EXPECT_TRUE(b.IsSingle());
  EXPECT_EQ(log, (std::vector<std::string>{"B from A", "A from B"}));
  stage.Step();
  const auto sounds = stage.Sounds("SoundDisconnect");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_FLOAT_EQ(sounds[0].volume, 1.0f);
}

TEST_F(TrainTest, UncouplingWithoutSoundIsQuiet) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  EXPECT_TRUE(a.Disconnect(&b, false));
  stage.Step();
  EXPECT_TRUE(stage.Sounds("SoundDisconnect").empty());
}

// Cars that are not coupled have nothing to uncouple: no announcement, no sound.
TEST_F(TrainTest, UncouplingCarsThatAreNotCoupledIsRefused) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 5);
  Watch({&a, &b});
  EXPECT_FALSE(a.Disconnect(&b, true));
  stage.Step();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(stage.Sounds("SoundDisconnect").empty());
}

// Three shipped cars one cell apart, so they link on placement. The weld is written on Red_1
// alone, which lets the tests ask from the side that has the field and from the side that lacks
// it. The tests index the roots in the order of this list.
constexpr const char* kWeldedPair = R"({"objects": [
  {"prefab": "Red_Car", "name": "Red_1", "transform": {"position": [2.5, 0, 0.4]},
   "overrides": [{"type": "Train", "fields": {"weldingTrain": {"ref": "Red_2"}}}]},
  {"prefab": "Red_Car", "name": "Red_2", "transform": {"position": [3.5, 0, 0.4]}},
  {"prefab": "Red_Head", "name": "Red_3", "transform": {"position": [4.5, 0, 0.4]}}
]})";

TEST_F(TrainTest, AWeldedPartnerIsNeverUncoupledFromEitherSide) {
  // The count is asserted before indexing, since a failed load returns an empty list.
  auto roots = stage.Instantiate(kWeldedPair);
  ASSERT_EQ(roots.size(), 3u);
  Train& first = *roots[0]->GetComponent<Train>();
  Train& second = *roots[1]->GetComponent<Train>();
  ASSERT_EQ(first.WeldingTrain(), &second);
  ASSERT_EQ(first.BackTrain(), &second);
  Watch({&first, &second});
  EXPECT_FALSE(first.Disconnect(&second, true));
  // The weld is written on one car only and holds from the other side too.
  EXPECT_FALSE(second.Disconnect(&first, true));
  EXPECT_EQ(first.BackTrain(), &second);
  stage.Step();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(stage.Sounds("SoundDisconnect").empty());
}

// The rule looks through the asking car's own weld field: Red_1 names Red_2 and is blocked while
// Red_2 is dragged, whereas Red_2 names nobody and stays movable.
TEST_F(TrainTest, ACarWhoseWeldedPartnerIsDraggedIsNotTouchMovable) {
  auto roots = stage.Instantiate(kWeldedPair);
  ASSERT_EQ(roots.size(), 3u);
  Train& first = *roots[0]->GetComponent<Train>();
  Train& second = *roots[1]->GetComponent<Train>();
  stage.Step();
  EXPECT_TRUE(first.IsTouchMovable());
  second.DragMoveTo(3, second.GetTransform().Position(), {});
  stage.Step();
  EXPECT_FALSE(first.IsTouchMovable());
  EXPECT_TRUE(second.IsTouchMovable());  // its own weld field is empty
}

// The flag is set on B and asked of A with no frame between, so the answer must come from the
// current state of the whole chain.
TEST_F(TrainTest, AChainWithAScriptedCarIsNotTouchMovable) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  EXPECT_TRUE(a.IsTouchMovable());
  b.Movement().IsAIMove = true;
  EXPECT_FALSE(a.IsTouchMovable());
}

TEST_F(TrainTest, TheShippedPrefabsSetTheSceneFields) {
  auto roots = stage.Instantiate(kWeldedPair);
  ASSERT_EQ(roots.size(), 3u);
  Train& car = *roots[1]->GetComponent<Train>();
  Train& head = *roots[2]->GetComponent<Train>();
  EXPECT_FALSE(car.IsManipulator());
  EXPECT_FALSE(car.IsHead());
  EXPECT_TRUE(head.IsManipulator());
  EXPECT_TRUE(head.IsHead());
  EXPECT_NE(head.Animation(), nullptr);
  ASSERT_NE(head.Movement().BoneRoot(), nullptr);
  EXPECT_EQ(head.Movement().BoneRoot()->GetGameObject().Name(), "Body");
  // The three were placed side by side: one chain.
  EXPECT_EQ(Walk(car.GetEnumerator()).size(), 3u);
}

// Installs a colour list for one test.
class ColorList {
 public:
  // The provider outlives this constructor, so the lambda keeps its own copy of the words. It
  // returns the index of the first match, or -1 for an unknown word.
  explicit ColorList(std::vector<std::string> words) {
    previous_ = TrainColor::SetProvider([words](std::string_view word) {
      for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == word) return static_cast<int>(i);
      }
      return -1;
    });
  }
  // The provider is global to TrainColor. Putting the previous one back keeps this list from
  // leaking into later tests, such as the one that expects no provider at all.
  ~ColorList() { TrainColor::SetProvider(previous_); }

 private:
  TrainColor::Provider previous_;
};

// The list must be in place before the first frame, when the name is read. "Blue_Car" gives the
// word "Blue" and index 1, "Green_Car" is not listed and gives -1, and "Yellow" shows that a name
// without an underscore works too.
TEST_F(TrainTest, TheColourIsTheIndexOfTheNamesColourWord) {
  ColorList colors({"Red", "Blue", "Yellow"});
  Train& blue = Car("Blue_Car", 2);
  Train& green = Car("Green_Car", 4);
  Train& yellow = Car("Yellow", 6);
  EXPECT_EQ(blue.TrainColorType(), -1);  // read on the first frame
  stage.Step();
  EXPECT_EQ(blue.TrainColorType(), 1);
  EXPECT_EQ(green.TrainColorType(), -1);
  EXPECT_EQ(yellow.TrainColorType(), 2);
}

TEST_F(TrainTest, WithoutAGameModeACarHasNoColour) {
  ASSERT_FALSE(TrainColor::HasProvider());
  Train& blue = Car("Blue_Car", 2);
  stage.Step();
  EXPECT_EQ(blue.TrainColorType(), -1);
}

// B in the middle is the car asked. Colours 0, 0, 1 give one matching neighbour, so "one" holds;
// 0, 0, 0 give two, so neither query holds; 1, 0, 2 give none, so "none" holds.
TEST_F(TrainTest, SameColourNeighboursAreCounted) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  Train& c = Car("C", 4);
  struct Case {
    int front, self, back;
    bool one, none;
  };
  for (const Case& k : {Case{0, 0, 1, true, false}, Case{1, 0, 0, true, false},
                        Case{0, 0, 0, false, false}, Case{1, 0, 2, false, true}}) {
    a.SetTrainColorType(k.front);
    b.SetTrainColorType(k.self);
    c.SetTrainColorType(k.back);
    EXPECT_EQ(b.IsConnectSameColorOne(), k.one) << k.front << k.self << k.back;
    EXPECT_EQ(b.IsSingleSameColor(), k.none) << k.front << k.self << k.back;
  }
}

// The length of the given velocity is kept, but its direction is replaced by the one leading out
// of the chain. A is the left end, so 0.3 to the right becomes -0.3 along x; B is the right end,
// so 0.4 along z becomes +0.4 along x. B may roll although it is no manipulator, because A is one.
TEST_F(TrainTest, AChainRollsOutwardThroughTheCarItStartsFrom) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3, false);
  ASSERT_TRUE(a.BeginCoasting({0.3f, 0, 0}));
  ExpectNear(a.Movement().TouchDeltaMove, {-0.3f, 0, 0});
  ASSERT_TRUE(b.BeginCoasting({0, 0, -0.4f}));
  ExpectNear(b.Movement().TouchDeltaMove, {0.4f, 0, 0});
}

// The request is refused outright, so even after a frame the car has not left the neutral state.
TEST_F(TrainTest, AChainWithoutAManipulatorCannotRoll) {
  Train& a = Car("A", 2, false);
  Car("B", 3, false);
  EXPECT_FALSE(a.BeginCoasting({0.3f, 0, 0}));
  stage.Step();
  EXPECT_TRUE(a.IsState<TrainNeutralState>());
}

// Each StopMove is called on one car and judged on the other, which shows that it acts on the
// chain. The velocity is zero at once, while the state changes with the next frame.
TEST_F(TrainTest, StopMoveStopsTheRollingCarsAndOnlyWhenAskedTheDraggedOnes) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);
  stage.Step();
  a.DragMoveTo(3, a.GetTransform().Position(), {});
  ASSERT_TRUE(b.BeginCoasting({0.3f, 0, 0}));
  stage.Step();
  ASSERT_TRUE(a.IsState<TrainAdvanceState>());
  ASSERT_TRUE(b.IsState<TrainCoastingState>());
  a.StopMove(false);
  EXPECT_EQ(b.Movement().MovementVelocity, Vector3::Zero());
  stage.Step();
  EXPECT_TRUE(a.IsState<TrainAdvanceState>());
  EXPECT_TRUE(b.IsState<TrainNeutralState>());
  b.StopMove(true);
  stage.Step();
  EXPECT_TRUE(a.IsState<TrainNeutralState>());
}

TEST_F(TrainTest, ADragSetsTheTouchAndAsksForTheAdvanceState) {
  Train& a = Car("A", 2);
  stage.Step();
  // The movement of 0.5 is cut to 0.4, but the touch point is stored as given, even though it lies
  // off the row.
  a.DragMoveTo(2, {4, 0, 1}, {0.5f, 0, 0});
  EXPECT_EQ(a.Movement().TouchIndex, 2);
  ExpectNear(a.Movement().TouchLocation, {4, 0, 1});
  ExpectNear(a.Movement().TouchDeltaMove, {0.4f, 0, 0});
  EXPECT_TRUE(a.IsState<TrainNeutralState>());  // switched in the late step
  stage.Step();
  EXPECT_TRUE(a.IsState<TrainAdvanceState>());
  EXPECT_EQ(a.GetStateId(), 1);
}

// The target is six cells away, so the drive is cut to 0.25 in this call, and the stored touch
// point is that one step ahead of the car instead of the target.
TEST_F(TrainTest, AScriptedDriveIsClampedToItsSpeed) {
  Train& a = Car("A", 2);
  a.AIMoveTo(Rail(8, 0), 0.25f);
  ExpectNear(a.Movement().TouchDeltaMove, {0.25f, 0, 0});
  ExpectNear(a.Movement().TouchLocation, Rail(2, 0) + Vector3{0.25f, 0, 0});
  EXPECT_TRUE(a.Movement().IsAIMove);
}

TEST_F(TrainTest, TheRailGridIsToldAboutDraggedChainsAndManipulators) {
  Train& a = Car("A", 2, false);
  Train& b = Car("B", 3, false);
  stage.Step();
  // Read through the interface the rail grid uses. Later B alone is made a manipulator and
  // dragged, and A must report both, so these answers cover the chain.
  const JunctionOccupant& occupant = a;
  EXPECT_FALSE(occupant.HasManipulatorInChain());
  EXPECT_FALSE(occupant.IsSteeringOrAdvancing());
  ASSERT_TRUE(occupant.NeighborPosition().has_value());
  ExpectNear(*occupant.NeighborPosition(), Rail(3, 0));
  b.SetIsManipulator(true);
  b.DragMoveTo(3, b.GetTransform().Position(), {});
  stage.Step();
  EXPECT_TRUE(occupant.HasManipulatorInChain());
  EXPECT_TRUE(occupant.IsSteeringOrAdvancing());
}

// --- animator

class TrainAnimatorTest : public TrainTest {
 protected:
  // The animator sits on the child object named "Animation" and uses the shipped car controller,
  // whose state names the tests below rely on.
  Train& AnimatedCar(const std::string& name, int x, bool manipulator) {
    CarOptions options;
    options.name = name;
    options.manipulator = manipulator;
    options.animator = true;
    return stage.AddCar(Rail(x, 0), options);
  }
};

// The plain car has a child named "Animation" too, but without an animator on it, so there is
// nothing to find.
TEST_F(TrainAnimatorTest, OnlyAnimatorsOnAnObjectNamedAnimationCount) {
  Train& a = AnimatedCar("A", 2, false);
  EXPECT_NE(a.Animation(), nullptr);
  Train& plain = Car("B", 5);
  EXPECT_EQ(plain.Animation(), nullptr);
}

// The gaps at x = 2 and x = 5 give three groups: A alone, B with manipulator C, and D with
// manipulator E. Swapping which car matches its manipulator's colour must swap which animator
// runs.
TEST_F(TrainAnimatorTest, AnIdleCarAnimatesOnlyNextToAManipulatorOfItsColour) {
  Train& loose = AnimatedCar("A", 1, false);
  Train& pulled = AnimatedCar("B", 3, false);
  AnimatedCar("C", 4, true);
  Train& stranger = AnimatedCar("D", 6, false);
  AnimatedCar("E", 7, true);
  pulled.SetTrainColorType(0);
  stage.Step(2);
  // C and E are colour -1 too: B is the odd one out.
  EXPECT_FALSE(loose.Animation()->IsEnabled());
  EXPECT_FALSE(pulled.Animation()->IsEnabled());
  EXPECT_TRUE(stranger.Animation()->IsEnabled());
  pulled.SetTrainColorType(-1);
  stranger.SetTrainColorType(3);
  stage.Step();
  EXPECT_TRUE(pulled.Animation()->IsEnabled());
  EXPECT_FALSE(stranger.Animation()->IsEnabled());
}

// Neither car is a manipulator, so an enabled animator here can only come from the drag or the
// coupling.
TEST_F(TrainAnimatorTest, ADraggedOrCouplingCarAnimates) {
  Train& a = AnimatedCar("A", 2, false);
  Train& b = AnimatedCar("B", 5, false);
  stage.Step(2);
  ASSERT_FALSE(a.Animation()->IsEnabled());
  a.DragMoveTo(3, a.GetTransform().Position(), {});
  stage.Step(2);
  EXPECT_TRUE(a.Animation()->IsEnabled());
  // A chain without a manipulator trembles at the start of a drag; then it holds still.
  EXPECT_TRUE(a.Animation()->GetCurrentAnimatorStateInfo(0).IsName("Tremble"));
  a.StopMove(true);
  // Leaves time for the drag animation to end; the animator is switched off once the car is idle
  // again.
  stage.Step(15);
  EXPECT_FALSE(a.Animation()->IsEnabled());

  a.Movement().MovementDirection = {1, 0, 0};
  ASSERT_TRUE(a.ConnectTrain(&b));
  // The clip follows where the other car lies, not the link slot: B is to the right, on A's back
  // side, although the first free slot of A is its front. Both clips start inside ConnectTrain,
  // before a frame runs.
  EXPECT_TRUE(a.Animation()->GetCurrentAnimatorStateInfo(0).IsName("ConnectBack"));
  EXPECT_TRUE(b.Animation()->GetCurrentAnimatorStateInfo(0).IsName("ConnectFront"));
  stage.Step();
  EXPECT_TRUE(a.Animation()->IsEnabled());  // not in "Idle"
  EXPECT_TRUE(b.Animation()->IsEnabled());
}

// The speed is passed as a length, so -0.5 along x is heard as 0.5 times 0.86, or 0.43. The
// heading comes from MovementDirection, and left counts as the front.
TEST_F(TrainAnimatorTest, TheAnimatorHearsTheSpeedAndTheHeading) {
  Train& a = AnimatedCar("A", 2, true);
  stage.Step();
  a.Movement().MovementVelocity = {-0.5f, 0, 0};
  a.Movement().MovementDirection = {-1, 0, 0};
  stage.Step();
  // The velocity decays before the animator reads it.
  EXPECT_NEAR(a.Animation()->GetFloat("Speed"), 0.5f * 0.86f, 1e-5f);
  EXPECT_TRUE(a.Animation()->GetBool("IsMoveFront"));
  a.Movement().MovementDirection = {1, 0, 0};
  stage.Step();
  EXPECT_FALSE(a.Animation()->GetBool("IsMoveFront"));
}

TEST_F(TrainAnimatorTest, CouplingBumpsTheModelTowardTheOtherCarAndBack) {
  Train& a = AnimatedCar("A", 5, true);
  Train& b = AnimatedCar("B", 2, false);
  stage.Step();
  a.Movement().MovementDirection = {-1, 0, 0};
  ASSERT_TRUE(a.ConnectTrain(&b));
  EXPECT_TRUE(a.Animation()->GetCurrentAnimatorStateInfo(0).IsName("ConnectFront"));
  EXPECT_TRUE(b.Animation()->GetCurrentAnimatorStateInfo(0).IsName("ConnectBack"));
  float lowest = 0.0f;
  // The lowest offset is sampled once a frame, so the peak of -0.25 may fall between samples and
  // is allowed 0.02 of error. It is negative because B lies to the left. Within these 15 frames
  // the bump must also have returned to zero.
  for (int i = 0; i < 15; ++i) {
    stage.Step();
    lowest = std::min(lowest, a.Movement().ModelOffsetX());
    // Child 0 is the model object. ModelPosition leaves the bump out, so the offset has to be
    // added to get where the model is shown.
    const Vector3 model = a.GetTransform().GetChild(0).Position();
    EXPECT_NEAR(model.x, a.ModelPosition().x + a.Movement().ModelOffsetX(), 1e-5f);
  }
  EXPECT_NEAR(lowest, -0.25f, 0.02f);
  EXPECT_NEAR(a.Movement().ModelOffsetX(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace game
