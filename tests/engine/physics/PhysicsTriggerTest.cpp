#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriggerReceiver.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>@<frame>".
class TriggerLog : public Component, public TriggerReceiver {
 public:
  Journal* journal = nullptr;
  std::function<void(BoxCollider&)> onEnter;

  void OnTriggerEnter(BoxCollider& other) override {
    Note("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(BoxCollider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, BoxCollider& other) {
    journal->push_back(GetGameObject().Name() + " " + what + " " + other.GetGameObject().Name() +
                       "@" + std::to_string(GetWorld().GetTime().frameCount));
  }
};

class PhysicsTriggerTest : public ::testing::Test {
 protected:
  BoxCollider& AddBox(const std::string& name, Vector3 position, bool trigger,
                      Vector3 size = {1, 1, 1}) {
    GameObject& go = world.CreateGameObject(name);
    go.GetTransform().SetPosition(position);
    BoxCollider& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    TriggerLog& log = go.AddComponent<TriggerLog>();
    log.journal = &journal;
    return box;
  }

  // Steps frames moving the object by delta before each.
  void Drive(BoxCollider& box, Vector3 delta, int frames) {
    for (int i = 0; i < frames; ++i) {
      Transform& t = box.GetTransform();
      t.SetPosition(t.Position() + delta);
      world.Step();
    }
  }

  Journal journal;  // outlives the world, whose teardown may still report exits
  World world;
};

TEST_F(PhysicsTriggerTest, ObjectDrivingThroughATriggerEntersOnceAndExitsOnce) {
  // The zone spans x -1..1, the car is 1 wide: they overlap while |x| <= 1.5.
  AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  BoxCollider& car = AddBox("car", {-5, 0, 0}, false);
  Drive(car, {1, 0, 0}, 8);  // x = -4 .. 3 on frames 1 .. 8
  EXPECT_EQ(journal, (Journal{"zone enter car@4", "car enter zone@4",   // x = -1
                              "zone exit car@7", "car exit zone@7"}));  // x = 2
}

TEST_F(PhysicsTriggerTest, TurnedTriggerUsesItsRealShape) {
  // A 2 x 2 zone turned 45 degrees: its corner reaches (0, 0, -sqrt(2)). A car at
  // (1.1, 0, -1.1) is inside the world box around the zone but outside the zone itself.
  BoxCollider& zone = AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  zone.GetTransform().SetRotation(Quaternion::AngleAxis(45, Vector3::Up()));
  BoxCollider& car = AddBox("car", {1.1f, 0, -1.1f}, false, {0.2f, 0.2f, 0.2f});
  world.Step();
  EXPECT_TRUE(journal.empty());
  car.GetTransform().SetPosition({0.7f, 0, -0.7f});
  world.Step();
  EXPECT_EQ(journal, (Journal{"zone enter car@2", "car enter zone@2"}));
}

TEST_F(PhysicsTriggerTest, DestroyingAnObjectInsideSendsTheExitToTheOtherSide) {
  AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  BoxCollider& car = AddBox("car", {0, 0, 0}, false);
  world.Step();
  journal.clear();
  world.Destroy(car.GetGameObject());
  world.Step();
  // The car's own receiver goes with it; the zone hears at the destruction step.
  EXPECT_EQ(journal, Journal{"zone exit car@2"});
  EXPECT_EQ(world.Service<Physics>().TriggerPairCount(), 0);
  world.Step();
  EXPECT_EQ(journal, Journal{"zone exit car@2"});
}

TEST_F(PhysicsTriggerTest, DestroyingOnlyTheColliderTellsBothSides) {
  BoxCollider& zone = AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  AddBox("car", {0, 0, 0}, false);
  world.Step();
  journal.clear();
  world.Destroy(zone);
  world.Step();
  EXPECT_EQ(journal, (Journal{"car exit zone@2", "zone exit car@2"}));
}

TEST_F(PhysicsTriggerTest, DisablingOrDeactivatingEndsTheOverlap) {
  BoxCollider& zone = AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  BoxCollider& car = AddBox("car", {0, 0, 0}, false);
  world.Step();  // 1: enter
  zone.SetEnabled(false);
  world.Step();  // 2: exit
  zone.SetEnabled(true);
  world.Step();  // 3: enter again
  car.GetGameObject().SetActive(false);
  world.Step();  // 4: exit, heard only by the zone: the car's object is switched off
  car.GetGameObject().SetActive(true);
  world.Step();  // 5
  EXPECT_EQ(journal, (Journal{"zone enter car@1", "car enter zone@1", "zone exit car@2",
                              "car exit zone@2", "zone enter car@3", "car enter zone@3",
                              "zone exit car@4", "zone enter car@5", "car enter zone@5"}));
}

TEST_F(PhysicsTriggerTest, OnlyPairsWithATriggerOnDifferentObjectsCount) {
  AddBox("solidA", {0, 0, 0}, false);
  AddBox("solidB", {0.5f, 0, 0}, false);
  BoxCollider& zone = AddBox("zone", {5, 0, 0}, true);
  // A second trigger on the zone's own object, overlapping the first but not zone2: no
  // pair with itself.
  BoxCollider& second = zone.GetGameObject().AddComponent<BoxCollider>();
  second.isTrigger = true;
  second.center = {-0.6f, 0, 0};
  AddBox("zone2", {5.5f, 0, 0}, true);
  world.Step();
  EXPECT_EQ(journal, (Journal{"zone enter zone2@1", "zone2 enter zone@1"}));
}

TEST_F(PhysicsTriggerTest, ExitsAreToldBeforeEntersOfTheSameStep) {
  AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  BoxCollider& a = AddBox("a", {0, 0, 0}, false);
  BoxCollider& b = AddBox("b", {5, 0, 0}, false);
  world.Step();
  journal.clear();
  a.GetTransform().SetPosition({5, 0, 0});
  b.GetTransform().SetPosition({0, 0, 0});
  world.Step();
  EXPECT_EQ(journal,
            (Journal{"zone exit a@2", "a exit zone@2", "zone enter b@2", "b enter zone@2"}));
}

TEST_F(PhysicsTriggerTest, DisabledReceiversStillHear) {
  BoxCollider& zone = AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  zone.GetComponent<TriggerLog>()->SetEnabled(false);
  AddBox("car", {0, 0, 0}, false);
  world.Step();
  EXPECT_EQ(journal, (Journal{"zone enter car@1", "car enter zone@1"}));
}

TEST_F(PhysicsTriggerTest, ReceiverThatDestroysTheOtherAtOnceGetsItsExitAndNothingDangles) {
  BoxCollider& zone = AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  AddBox("car", {0, 0, 0}, false);
  zone.GetComponent<TriggerLog>()->onEnter = [this](BoxCollider& other) {
    world.DestroyImmediate(other.GetGameObject());
  };
  world.Step();
  // The car is gone before it could hear of the zone.
  EXPECT_EQ(journal, (Journal{"zone enter car@1", "zone exit car@1"}));
  EXPECT_EQ(world.Service<Physics>().TriggerPairCount(), 0);
  world.Step();
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PhysicsTriggerTest, StepsFollowTheFixedPhysicsRate) {
  // At 30 frames a second the 0.02 s physics step runs once in frame 1 and twice in
  // frame 2; a car crossing in between is seen at each of them.
  AddBox("zone", {0, 0, 0}, true, {2, 2, 2});
  BoxCollider& car = AddBox("car", {0, 0, 0}, false);
  int steps = 0;
  world.AddStageHook(FrameStage::Physics, [&] {
    ++steps;
    car.GetTransform().SetPosition({steps % 2 == 0 ? 0.0f : 10.0f, 0, 0});
  });
  world.Step();  // its hook runs after the trigger pass: car still at 0 -> enter; then 10
  world.Step();  // pass sees 10 -> exit, hook moves to 0; pass sees 0 -> enter; then 10
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(journal, (Journal{"zone enter car@1", "car enter zone@1", "zone exit car@2",
                              "car exit zone@2", "zone enter car@2", "car enter zone@2"}));
}

}  // namespace
}  // namespace engine
