/*
 * Checks the life of a singleton component: creation on demand, adoption of one placed in a scene,
 * removal of a duplicate, and forgetting the instance when its world ends.
 */
#include "game/foundation/SingletonComponent.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace game {
namespace {

class Service : public SingletonComponent<Service> {
 public:
  int awakeCalls = 0;
  void Awake() override {
    // A duplicate fails this check and returns before counting, which is why its `awakeCalls`
    // stays 0.
    if (!CheckInstance()) return;
    ++awakeCalls;
  }
};

TEST(SingletonComponentTest, GetIsEmptyUntilCreated) {
  engine::World world;
  EXPECT_EQ(Service::Get(), nullptr);
  Service::Create();
  Service* s = Service::Get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->awakeCalls, 1);
  EXPECT_EQ(&s->GetGameObject().GetScene(), &world.PersistentScene());
  EXPECT_EQ(s->GetGameObject().Name(), s->TypeName());
  EXPECT_NE(s->TypeName().find("Service"), std::string::npos);
  Service::Create();  // already there: nothing happens
  EXPECT_EQ(world.FindObjectsOfType<Service>().size(), 1u);
}

TEST(SingletonComponentTest, GetFindsAnInstancePlacedInAScene) {
  engine::World world;
  auto& go = world.CreateGameObject("placed");
  auto& s = go.AddComponent<Service>();
  EXPECT_EQ(Service::Get(), &s);
}

TEST(SingletonComponentTest, SecondInstanceDestroysItselfButNotItsObject) {
  engine::World world;
  Service::Create();
  Service* first = Service::Get();
  auto& other = world.CreateGameObject("level object");
  auto& second = other.AddComponent<Service>();
  EXPECT_EQ(second.awakeCalls, 0);
  // The plain reference `second` dangles once the step has removed the component; the Ref can
  // still be asked afterwards.
  engine::Ref<Service> secondRef(second);
  world.Step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(world.Find("level object"), &other);
  EXPECT_EQ(Service::Get(), first);
}

TEST(SingletonComponentTest, InstanceFromAnEndedWorldIsForgotten) {
  {
    // The inner scope destroys this world before the next one is made, and the lookup must not
    // return its instance.
    engine::World world;
    Service::Create();
    ASSERT_NE(Service::Get(), nullptr);
  }
  engine::World next;
  EXPECT_EQ(Service::Get(), nullptr);
}

}  // namespace
}  // namespace game
