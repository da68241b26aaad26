/*
 * Plays the parade ending in a built world and checks its course: cars roll left, panels ride on
 * some of them, and the last car passing the end leads to the Epilogue. EndingScene writes the
 * objects as JSON and keeps references to the cars and the mode. The tests then step the world and
 * read positions, train states and recorded events. One test calls ParadeStep itself on a car
 * outside the parade, to pin down when a push is applied.
 */
#include "game/flow/GameModeEnding.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainNeutralState.h"
#include "support/CaseName.h"
#include "tests/game/flow/EndingTestSupport.h"

namespace game {
namespace {

using ending_test::EndingWorld;
using engine::Vector3;
using train_test::X;

// What CoastingMinSpeed holds before a parade step has touched the car, so finding it unchanged
// shows that the step left the car alone.
constexpr float kNoMinimum = std::numeric_limits<float>::max();

// The parade scene: `cars` cars side by side from x = 0.5 (coupled, the left one leading),
// `canvases` panels under "Text", and the mode.
class EndingScene {
 public:
  // Car i stands at x = 0.5 + i, so five cars reach from 0.5 to 4.5 and Car0 is the leftmost,
  // which the mode gets as topTrain.
  EndingScene(EndingWorld& world, int cars, int canvases) : world_(world) {
    world.stage.Build();
    std::string objects;
    for (int i = 0; i < cars; ++i) {
      // The comma after each car is valid JSON because the Text object follows, even when there
      // are no cars.
      objects += R"({"prefab": "Red_Car", "name": "Car)" + std::to_string(i) +
                 R"(", "transform": {"position": [)" + std::to_string(0.5f + i) + ", 0, 0.4]}},";
    }
    objects += R"({"name": "Text", "children": [)";
    for (int i = 0; i < canvases; ++i) {
      // Nothing follows the last panel, so here the comma goes before each panel but the first.
      // With 0 canvases the children array stays empty.
      objects +=
          std::string(i ? "," : "") + R"({"name": "Panel)" + std::to_string(i) +
          R"(", "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}}]})";
    }
    objects += R"(]}, {"name": "GameMode", "components": [{"type": "GameModeEnding", "fields":
        {"topTrain": {"ref": "Car0"}, "text": {"ref": "Text"}}}]})";
    for (auto& root : world.stage.Instantiate(R"({"objects": [)" + objects + "]}")) {
      // The roots include Text and GameMode, which carry no Train and are skipped. Car(i) relies
      // on the cars arriving in the order they were written. The member needs this-> because the
      // parameter cars hides it.
      if (Train* car = root ? root->GetComponent<Train>() : nullptr) this->cars.emplace_back(car);
    }
    mode = world.stage.world.FindObjectOfType<GameModeEnding>();
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a missing mode is reported here and the test runs on.
    EXPECT_NE(mode, nullptr);
  }

  // The result of Find is dereferenced unchecked, so i must be below the number of canvases the
  // scene was built with.
  engine::GameObject& Panel(int i) { return *world_.stage.world.Find("Panel" + std::to_string(i)); }
  Train& Car(int i) { return *cars.at(static_cast<size_t>(i)).Get(); }

  std::vector<engine::Ref<Train>> cars;
  GameModeEnding* mode = nullptr;

 private:
  // Held by reference: the EndingWorld must be declared before the EndingScene in a test, so that
  // it outlives it.
  EndingWorld& world_;
};

struct PanelCase {
  const char* name;
  int cars;
  int canvases;
  std::vector<int> carried;  // the car index of each panel attached, in order
};

class GameModeEndingPanelTest : public testing::TestWithParam<PanelCase> {};

// The carrying cars have index 3, 10, 17, that is 3 + 7k below the car count. Ten cars end at
// index 9 and carry one panel; an eleventh brings index 10 and a second panel.
TEST_P(GameModeEndingPanelTest, PanelsRideOnTheFourthCarAndEverySeventhAfter) {
  const PanelCase& c = GetParam();
  EndingWorld world;
  EndingScene scene(world, c.cars, c.canvases);
  world.stage.Step(2);

  std::vector<int> carried;
  for (const auto& event : world.EventsOf("panel_attach")) {
    carried.push_back(std::stoi(event.Field("index")));
  }
  // Comparing whole vectors checks the number and the order of the attachments as well as the
  // cars.
  EXPECT_EQ(carried, c.carried);
  for (int i = 0; i < c.canvases; ++i) {
    engine::Transform& panel = scene.Panel(i).GetTransform();
    // Panels are handed out in order, so panel i belongs to the i-th carrying car. Those left over
    // must still hang under Text, as panels 1 and 2 do with ten cars.
    if (i < static_cast<int>(c.carried.size())) {
      Train& car = scene.Car(c.carried[static_cast<size_t>(i)]);
      EXPECT_EQ(panel.Parent(), car.Movement().BoneRoot()) << "panel " << i;
      train_test::ExpectNear(panel.LocalPosition(), Vector3(0.75f, 0.5f, 0.0f));
    } else {
      EXPECT_EQ(panel.Parent()->GetGameObject().Name(), "Text") << "panel " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, GameModeEndingPanelTest,
                         testing::Values(PanelCase{"ten cars three canvases", 10, 3, {3}},
                                         PanelCase{"three cars", 3, 2, {}},
                                         PanelCase{"four cars", 4, 1, {3}},
                                         PanelCase{"eleven cars", 11, 3, {3, 10}},
                                         PanelCase{"eighteen cars", 18, 3, {3, 10, 17}}),
                         [](const auto& info) { return test::CaseName(info.param.name); });

TEST(GameModeEndingTest, TheParadeRollsLeftUntilTheLastCarIsOffAndGoesToTheEpilogue) {
  EndingWorld world;
  EndingScene scene(world, 5, 0);
  world.stage.Step(3);
  ASSERT_EQ(world.EventsOf("parade_start").size(), 1u);
  EXPECT_EQ(scene.mode->Trains().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(scene.Car(i).IsManipulator()) << i;
  EXPECT_TRUE(scene.Car(0).IsState<TrainCoastingState>());
  // Car 4 is the rightmost and so the last to leave; its position decides when the parade is over.
  const float startX = X(scene.Car(4));
  world.stage.Step(10);
  EXPECT_LT(X(scene.Car(4)), startX - 0.5f);

  // The limit of 600 frames makes a parade that stalls fail instead of looping forever.
  ASSERT_TRUE(world.StepUntil([&] { return !world.EventsOf("parade_end").empty(); }, 600));
  EXPECT_LE(X(scene.Car(4)), GameModeEnding::kEndX);
  EXPECT_GT(X(scene.Car(4)), GameModeEnding::kEndX - 0.5f);  // it ended as the car passed
  EXPECT_TRUE(world.StepUntil([&] { return world.ActiveScene() == "Epilogue"; }, 10));
  EXPECT_EQ(world.EventsOf("analytics").size(), 1u);
  EXPECT_EQ(world.EventsOf("analytics").front().Field("event"), "BeginEnding");
}

TEST(GameModeEndingTest, AChildLeavingThroughTheMenuIsNotTakenToTheEpilogue) {
  EndingWorld world;
  EndingScene scene(world, 2, 0);
  world.stage.Step(2);
  // The stage menu's way out: its scene is loading, held until the screen is dark.
  auto& scenes = world.stage.world.Service<engine::SceneManager>();
  auto leaving = scenes.LoadSceneAsync("StageUI", engine::LoadSceneMode::Single);
  leaving->SetAllowSceneActivation(false);
  ASSERT_TRUE(world.StepUntil([&] { return !world.EventsOf("parade_end").empty(); }, 600));
  // The parade test allows the Epilogue ten frames to become active, so a request made at the
  // parade's end would have shown by now.
  world.stage.Step(10);
  EXPECT_EQ(scenes.GetSceneByName("Epilogue"), nullptr);
}

struct WatchCase {
  const char* name;
  int stampedNext;
  bool stageUI;
};

class GameModeEndingWatchTest : public testing::TestWithParam<WatchCase> {};

TEST_P(GameModeEndingWatchTest, TheStageMenuComesFirstOnlyWhenTheEndingIsWatchedAgain) {
  EndingWorld world;
  // Stored before the scene is built, so that the mode finds it however early it reads it.
  engine::Preferences::Instance().SetInt("StampedNext", GetParam().stampedNext);
  EndingScene scene(world, 4, 0);
  bool menuBeforeParade = false;
  // The menu is looked up at the moment the parade starts. A check after the loop could not tell a
  // menu that came first from one loaded a little later.
  world.onEvent = [&](const ending_test::Event& event) {
    if (event.type == "parade_start") menuBeforeParade = world.IsLoaded("StageUI");
  };
  ASSERT_TRUE(world.StepUntil([&] { return !world.EventsOf("parade_start").empty(); }, 10));
  world.stage.Step(3);
  EXPECT_EQ(world.IsLoaded("StageUI"), GetParam().stageUI);
  EXPECT_EQ(menuBeforeParade, GetParam().stageUI);
}

// The two middle cases enclose the border: 799 still counts as a first arrival and 800 as watching
// again.
INSTANTIATE_TEST_SUITE_P(StampedNext, GameModeEndingWatchTest,
                         testing::Values(WatchCase{"first arrival 701", 701, false},
                                         WatchCase{"first arrival 799", 799, false},
                                         WatchCase{"watched again 800", 800, true},
                                         WatchCase{"watched again 901", 901, true}),
                         [](const auto& info) { return test::CaseName(info.param.name); });

TEST(GameModeEndingTest, ALooseCarRollingRightFasterThanTheStepIsNotPushedUntilItSlows) {
  EndingWorld world;
  EndingScene scene(world, 1, 0);
  // Not of the parade: only the steps below push it.
  Train& loose = world.stage.AddCar({5.5f, 0.0f, 0.4f});
  world.stage.Step(2);
  CharacterMovement& movement = loose.Movement();

  movement.MovementVelocity = {0.05f, 0.0f, 0.0f};
  GameModeEnding::ParadeStep(loose);
  EXPECT_FLOAT_EQ(movement.MovementVelocity.x, 0.05f);
  EXPECT_EQ(movement.CoastingMinSpeed, kNoMinimum);
  world.stage.Step();
  EXPECT_TRUE(loose.IsState<TrainNeutralState>());

  // Exactly 0.01 still counts as too fast, so the velocity stays as it is.
  movement.MovementVelocity = {0.01f, 0.0f, 0.0f};
  GameModeEnding::ParadeStep(loose);
  EXPECT_FLOAT_EQ(movement.MovementVelocity.x, 0.01f);

  // Just under the limit the push applies: 0.009 - 0.01 = -0.001, so the car turns to the left.
  // The difference is not exact in floats, hence the tolerance.
  movement.MovementVelocity = {0.009f, 0.0f, 0.0f};
  GameModeEnding::ParadeStep(loose);
  EXPECT_NEAR(movement.MovementVelocity.x, -0.001f, 1e-6f);
  // Together with the velocity the step lowers the minimum speed for coasting, and on the next
  // frame the car, neutral until now, is coasting.
  EXPECT_FLOAT_EQ(movement.CoastingMinSpeed, GameModeEnding::kParadeSpeed);
  world.stage.Step();
  EXPECT_TRUE(loose.IsState<TrainCoastingState>());
  // Pushed a little harder each frame, it rolls off to the left.
  const float before = X(loose);
  for (int i = 0; i < 20; ++i) {
    GameModeEnding::ParadeStep(loose);
    world.stage.Step();
  }
  EXPECT_LT(X(loose), before - 0.5f);
}

TEST(GameModeEndingTest, AChainTheChildHoldsStopsCoastingAndRollsOnWhenLetGo) {
  EndingWorld world;
  EndingScene scene(world, 6, 0);
  world.stage.AddPlayerController();
  world.stage.Step(5);
  ASSERT_TRUE(scene.Car(0).IsState<TrainCoastingState>());

  Train& held = scene.Car(4);
  train_test::FingerDrag finger(world.stage, held, 0, held.GetTransform().Position());
  for (int i = 0; i < 4; ++i) {
    // Moves of zero keep the finger down without pulling, so whatever the chain does comes from
    // being held.
    finger.MoveBy({0.0f, 0.0f, 0.0f});
    world.stage.Step();
  }
  ASSERT_TRUE(held.IsState<TrainAdvanceState>());
  // Car 0 is asked although the finger is on car 4: holding one car has to stop the coasting of
  // the leading one too.
  EXPECT_FALSE(scene.Car(0).IsState<TrainCoastingState>());
  const float heldAt = X(scene.Car(0));
  for (int i = 0; i < 10; ++i) {
    finger.MoveBy({0.0f, 0.0f, 0.0f});
    world.stage.Step();
  }
  EXPECT_NEAR(X(scene.Car(0)), heldAt, 0.05f);

  finger.Release();
  world.stage.Step(15);
  EXPECT_TRUE(scene.Car(0).IsState<TrainCoastingState>());
  // At least 0.3 to the left within 15 frames, well beyond the 0.05 of drift tolerated while held.
  EXPECT_LT(X(scene.Car(0)), heldAt - 0.3f);
}

TEST(GameModeEndingTest, TheScreenStaysAwakeWhileItRunsAndSleepsAsTheDeviceSaysAfter) {
  EndingWorld world;
  auto& screen = world.stage.world.Service<engine::Screen>();
  EndingScene scene(world, 4, 0);
  world.stage.Step(2);
  EXPECT_EQ(screen.SleepTimeout(), engine::Screen::NeverSleep);
  world.stage.world.Destroy(scene.mode->GetGameObject());
  // One frame passes between destroying the mode and reading the timeout, so that the destruction
  // has taken effect.
  world.stage.Step();
  EXPECT_EQ(screen.SleepTimeout(), engine::Screen::SystemSetting);
}

}  // namespace
}  // namespace game
