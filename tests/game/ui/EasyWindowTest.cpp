/*
 * Presses a finger on an open window and checks whether the window and its scene go. Every test
 * starts with the window object in a second scene, "HelpWindow", beside the active stage scene,
 * then steps the world twice after the press before it looks at the reference and the scene list.
 */
#include "game/ui/EasyWindow.h"

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "game/input/InputUtility.h"

namespace game {
namespace {

class EasyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputUtility::Create();
    // Taken before the second scene is created, so the first test can show that unloading the
    // window leaves this scene active.
    stage = &world.ActiveScene();
    engine::Scene& windowScene = world.CreateScene("HelpWindow");
    window = engine::Ref<engine::GameObject>(world.CreateGameObject("Window", &windowScene));
    window->AddComponent<EasyWindow>();
    world.Step();
  }

  bool WindowSceneLoaded() const {
    for (const auto& s : world.Scenes())
      if (s->Name() == "HelpWindow" && s->IsLoaded()) return true;
    return false;
  }

  engine::World world;
  // Bound to a service of world, so it must stay declared after world: members are initialised in
  // declaration order.
  engine::TouchDevice& touch = world.Service<engine::TouchDevice>();
  engine::Scene* stage = nullptr;
  engine::Ref<engine::GameObject> window;
};

TEST_F(EasyWindowTest, TheFirstTapUnloadsTheWindowsScene) {
  for (int i = 0; i < 3; ++i) world.Step();
  ASSERT_TRUE(window);
  touch.Press(0, {100, 100});
  world.Step();
  world.Step();
  EXPECT_FALSE(window);
  EXPECT_FALSE(WindowSceneLoaded());
  EXPECT_EQ(&world.ActiveScene(), stage);
}

TEST_F(EasyWindowTest, AnotherFingerDoesNotCloseIt) {
  touch.Press(1, {100, 100});
  world.Step();
  world.Step();
  EXPECT_TRUE(window);
}

TEST_F(EasyWindowTest, NoTapReachesItWhileAnotherObjectHoldsTheTouches) {
  engine::GameObject& holder = world.CreateGameObject("Holder", stage);
  InputUtility::Get()->PushExclusive(holder);
  touch.Press(0, {100, 100});
  world.Step();
  world.Step();
  EXPECT_TRUE(window);
  EXPECT_TRUE(WindowSceneLoaded());
}

}  // namespace
}  // namespace game
