// The game's own reports to the simulation log, class by class: what each emitter says,
// and that it says it once per change, not once per call.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/trains/TrainNeutralState.h"
#include "tests/game/rail/RailTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector3;
using engine::Vector3Int;

// Every report while it lives, as "type key=value ..." lines.
class Reports {
 public:
  Reports()
      : previous_(SimulationEvents::SetSink(
            [this](std::string_view type, const SimulationEvents::Fields& fields) {
              std::ostringstream line;
              line << type;
              for (const auto& field : fields) {
                line << ' ' << field.key << '=';
                std::visit([&line](const auto& v) { line << v; }, field.value);
              }
              lines.push_back(line.str());
            })) {}
  ~Reports() { SimulationEvents::SetSink(std::move(previous_)); }
  Reports(const Reports&) = delete;
  Reports& operator=(const Reports&) = delete;

  // The lines whose type begins with `type`, in order; forgets every line so far.
  std::vector<std::string> Take(const std::string& type) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
      if (line.rfind(type, 0) == 0) out.push_back(line);
    }
    lines.clear();
    return out;
  }

  std::vector<std::string> lines;

 private:
  SimulationEvents::Sink previous_;
};

using Lines = std::vector<std::string>;

// The junction of the rail tests: a stem from the left into (1, 0), its straight branch on
// to (3, 0) and its diverging branch up the diagonal to (3, 2).
class JunctionReportTest : public testing::Test {
 protected:
  JunctionReportTest() {
    stage_.Place({0, 0, 0}, rail_test::Straight());
    stage_.Place({1, 0, 0}, rail_test::JunctionLeft());
    stage_.Place({2, 0, 0}, rail_test::Straight());
    stage_.Place({3, 0, 0}, rail_test::Straight());
    stage_.Place({2, 1, 0}, rail_test::Diagonal());
    stage_.Place({3, 2, 0}, rail_test::Diagonal());
  }

  engine::Transform& TrainAt(Vector3 position) {
    auto& car = stage_.world.CreateGameObject("Car");
    car.GetTransform().SetPosition(position);
    return car.GetTransform();
  }

  Reports reports_;
  rail_test::RailStage stage_;
  RailTilemap& Rail() { return *stage_.rail; }
};

TEST_F(JunctionReportTest, ABranchIsReportedWhenItChangesAndNotWhenItIsSelectedAgain) {
  stage_.BuildWithMarkers();
  // Its first branch, when the arrows arrive.
  EXPECT_EQ(reports_.Take("junction_switch"), (Lines{"junction_switch x=1 y=0 dir_x=1 dir_y=0"}));

  const Vector3 at = rail_test::Rail(1, 0);
  Rail().SetJunctionMovableDir(at, Vector3{1, 0, 1});
  Rail().SetJunctionMovableDir(at, Vector3{1, 0, 1.1f});                  // the same grid step
  Rail().SetJunctionMovableDir(rail_test::Rail(2, 0), Vector3{1, 0, 1});  // no junction
  EXPECT_EQ(reports_.Take("junction_switch"), (Lines{"junction_switch x=1 y=0 dir_x=1 dir_y=1"}));

  Rail().SwitchJunctionMovableDir(at);
  EXPECT_EQ(reports_.Take("junction_switch"), (Lines{"junction_switch x=1 y=0 dir_x=1 dir_y=0"}));
}

TEST_F(JunctionReportTest, ALockIsReportedOnceAndItsEndSaysWhy) {
  stage_.BuildWithMarkers();
  reports_.Take("junction_switch");  // its first branch
  const Vector3 at = rail_test::Rail(1, 0);
  engine::Transform& first = TrainAt(at);
  Rail().SetTrainOnJunction(first);
  Rail().LockJunctionMovavleDir(at);
  Rail().LockJunctionMovavleDir(at);
  Rail().SetTrainOnJunction(first);  // the same train: still locked
  EXPECT_EQ(reports_.Take("junction_"), (Lines{"junction_lock x=1 y=0"}));

  engine::Transform& second = TrainAt(at);
  Rail().SetTrainOnJunction(second);
  EXPECT_EQ(reports_.Take("junction_"), (Lines{"junction_unlock x=1 y=0 reason=other_train"}));

  Rail().LockJunctionMovavleDir(at);
  second.SetPosition(rail_test::Rail(3, 0));
  stage_.world.Step();
  stage_.world.Step();  // an unlocked junction that its train leaves says nothing
  EXPECT_EQ(reports_.Take("junction_"),
            (Lines{"junction_lock x=1 y=0", "junction_unlock x=1 y=0 reason=train_left"}));
}

class TrainReportTest : public testing::Test {
 protected:
  TrainReportTest() {
    stage_.Line(0, 0, 9);
    stage_.Build();
  }

  Train& Car(const std::string& name, int x) {
    train_test::CarOptions options;
    options.name = name;
    return stage_.AddCar(rail_test::Rail(x, 0), options);
  }

  engine::ScopedLogCapture quiet_;
  Reports reports_;
  train_test::TrainStage stage_;
};

TEST_F(TrainReportTest, CouplingsAndUncouplingsNameBothCarsAndTheChainsTheyLeave) {
  Train& a = Car("A", 2);
  Train& b = Car("B", 3);  // placed beside A: coupled from the start, without a report
  Train& c = Car("C", 6);
  EXPECT_TRUE(reports_.Take("couple").empty());

  c.Movement().MovementDirection = {-1, 0, 0};
  ASSERT_TRUE(c.ConnectTrain(&b));
  EXPECT_EQ(reports_.Take("couple"), (Lines{"couple car=C with=B chain=A,B,C"}));

  ASSERT_TRUE(b.Disconnect(&a, false));
  EXPECT_EQ(reports_.Take("uncouple"), (Lines{"uncouple car=B from=A chain=B,C from_chain=A"}));

  // Refusals change nothing and say nothing.
  EXPECT_FALSE(b.Disconnect(&a, false));
  EXPECT_FALSE(c.ConnectTrain(&b));
  EXPECT_TRUE(reports_.lines.empty());
}

TEST_F(TrainReportTest, EverySwitchOfACarNamesTheStateItLeftAndTheOneItEntered) {
  Train& a = Car("A", 2);
  stage_.Step();  // the machine starts in Neutral: no switch
  EXPECT_TRUE(reports_.Take("car_state").empty());

  a.BeginClear();
  EXPECT_TRUE(reports_.lines.empty());  // only asked for: the switch is in the late step
  stage_.Step();
  a.RequestState<TrainNeutralState>();
  stage_.Step();
  EXPECT_EQ(reports_.Take("car_state"), (Lines{"car_state car=A from=Neutral to=Clear",
                                               "car_state car=A from=Clear to=Neutral"}));
}

TEST_F(TrainReportTest, AnEffectIsReportedWhereItIsPlaced) {
  auto& parent = stage_.world.CreateGameObject("Holder");
  parent.GetTransform().SetPosition({1, 2, 3});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  EffectManager* effects = EffectManager::Get();
  ASSERT_NE(effects, nullptr);
  effects->PlayEffect("EffectConnect", Vector3{2, 0, 0}, engine::Quaternion::Identity(),
                      parent.GetTransform());
  effects->PlayEffect("EffectConnect", parent.GetTransform());
  // Turned a quarter about y, the holder's +x is the world's -z.
  EXPECT_EQ(reports_.Take("effect"), (Lines{"effect id=EffectConnect parent=Holder x=1 y=2 z=1",
                                            "effect id=EffectConnect parent=Holder x=1 y=2 z=3"}));
}

}  // namespace
}  // namespace game
