#include "game/trains/WaitConnectActive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/devtools/SimulationEvents.h"
#include "game/trains/Train.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using namespace train_test;

// A red chain of three pinned on cells 4 to 6 of a straight line (its engine on the
// left), watched through one of its cars, with a sign to hide; a lone red engine waits on
// cell 1. The simulation log's releases are counted.
std::string PinnedChain(const std::string& watched) {
  return R"({"objects": [
  {"prefab": "Red_Head", "name": "TrainRed_1", "transform": {"position": [4.5, 0, 0.4]}},
  {"prefab": "Red_Car", "name": "TrainRed_2", "transform": {"position": [5.5, 0, 0.4]}},
  {"prefab": "Red_Car", "name": "TrainRed_3", "transform": {"position": [6.5, 0, 0.4]}},
  {"prefab": "Red_Head", "name": "TrainRed_4", "transform": {"position": [1.5, 0, 0.4]}},
  {"name": "Sign"},
  {"name": "Pin", "components": [{"type": "WaitConnectActive", "fields": {
    "train": {"ref": ")" +
         watched + R"("}, "activeTarget": {"ref": "Sign"}}}]}
]})";
}

class WaitConnectActiveTest : public testing::Test {
 protected:
  WaitConnectActiveTest() {
    stage.Line(0, 0, 10);
    stage.Build();
    previousSink_ =
        SimulationEvents::SetSink([this](std::string_view type, const SimulationEvents::Fields&) {
          if (type == "chain_release") ++releases;
        });
  }
  void Watch(const std::string& watched = "TrainRed_2") {
    roots = stage.Instantiate(PinnedChain(watched));
    ASSERT_EQ(roots.size(), 6u);
    stage.Step();
  }
  ~WaitConnectActiveTest() override { SimulationEvents::SetSink(std::move(previousSink_)); }

  Train& Car(int i) { return *roots[static_cast<std::size_t>(i)]->GetComponent<Train>(); }
  engine::GameObject& Sign() { return *roots[4]; }
  WaitConnectActive& Pin() { return *roots[5]->GetComponent<WaitConnectActive>(); }

  // Drags a car this far to the right, a step a frame, and lets go.
  void DragRight(Train& car, float distance) {
    FingerDrag drag(stage, car, 0, car.GetTransform().Position());
    stage.Step();
    for (float done = 0.0f; done < distance; done += 0.25f) {
      drag.MoveBy({0.25f, 0, 0});
      stage.Step();
    }
    drag.Release(0.5f);
    stage.Step(3);
  }

  TrainStage stage;
  std::vector<engine::Ref<engine::GameObject>> roots;
  int releases = 0;

 private:
  SimulationEvents::Sink previousSink_;
};

TEST_F(WaitConnectActiveTest, APinnedChainStaysWhereItWasPlacedWhenDraggedOrFlicked) {
  Watch();
  ASSERT_TRUE(Pin().IsPinned());
  DragRight(Car(0), 2.0f);
  stage.Step(20);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(X(Car(i)), 4.5f + static_cast<float>(i), 1e-4f) << i;
    ExpectNear(Car(i).ModelPosition(), Car(i).GetTransform().Position());
    // A flicked car held in place stops rolling.
    EXPECT_EQ(Car(i).GetStateId(), 0) << i;
  }
  EXPECT_TRUE(Sign().ActiveSelf());
}

TEST_F(WaitConnectActiveTest, APinnedChainAcceptsNoCoupling) {
  Watch();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Car(i).IsLockConnect()) << i;
  DragRight(Car(3), 3.0f);
  EXPECT_TRUE(Car(3).IsSingle());
  EXPECT_EQ(Car(0).BackTrain(), &Car(1));
  EXPECT_EQ(Car(0).FrontTrain(), nullptr);
}

// The watched car's first uncoupling frees the chain and hides the sign, once.
TEST_F(WaitConnectActiveTest, TheFirstUncouplingOfTheWatchedCarReleasesTheChainOnce) {
  Watch("TrainRed_2");
  ASSERT_TRUE(Car(1).Disconnect(&Car(2), false));
  stage.Step();
  EXPECT_FALSE(Pin().IsPinned());
  EXPECT_FALSE(Sign().ActiveSelf());
  EXPECT_EQ(releases, 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Car(i).IsLockConnect()) << i;

  // Free now: the lone engine couples with the chain.
  DragRight(Car(3), 3.0f);
  EXPECT_FALSE(Car(3).IsSingle());
  // The watched car's next uncoupling changes nothing.
  Sign().SetActive(true);
  ASSERT_TRUE(Car(1).Disconnect(&Car(0), false));
  stage.Step();
  EXPECT_TRUE(Sign().ActiveSelf());
  EXPECT_EQ(releases, 1);
}

// The way a child frees it: one finger holds the watched engine while another pulls the
// last car away; the chain splits off the engine and is let go.
TEST_F(WaitConnectActiveTest, HoldingOneEndAndPullingTheOtherReleasesIt) {
  Watch("TrainRed_1");
  FingerDrag hold(stage, Car(0), 1, Car(0).GetTransform().Position());
  FingerDrag pull(stage, Car(2), 0, Car(2).GetTransform().Position());
  stage.Step();
  for (int i = 0; i < 12 && Pin().IsPinned(); ++i) {
    hold.MoveBy({0, 0, 0});
    pull.MoveBy({0.3f, 0, 0});
    stage.Step();
  }
  EXPECT_FALSE(Pin().IsPinned());
  EXPECT_TRUE(Car(0).IsSingle());
  EXPECT_FALSE(Sign().ActiveSelf());
  for (int i = 0; i < 6; ++i) {
    hold.MoveBy({0, 0, 0});
    pull.MoveBy({0.3f, 0, 0});
    stage.Step();
  }
  EXPECT_GT(X(Car(2)), 7.0f);
  EXPECT_EQ(releases, 1);
}

// Only the watched car counts: the engine coming off the far end leaves the chain
// pinned, the engine included.
TEST_F(WaitConnectActiveTest, AnUncouplingElsewhereInTheChainKeepsItPinned) {
  Watch("TrainRed_3");
  ASSERT_TRUE(Car(0).Disconnect(&Car(1), false));
  stage.Step();
  EXPECT_TRUE(Pin().IsPinned());
  EXPECT_TRUE(Sign().ActiveSelf());
  DragRight(Car(0), 2.0f);
  EXPECT_NEAR(X(Car(0)), 4.5f, 1e-4f);
  EXPECT_TRUE(Car(0).IsLockConnect());
  EXPECT_EQ(releases, 0);
}

}  // namespace
}  // namespace game
