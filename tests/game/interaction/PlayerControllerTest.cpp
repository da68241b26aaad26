/*
 * Drives a PlayerController with simulated fingers on a small train stage and checks what it
 * grabs, which sounds and hearts follow, how trains are dragged and flicked, and when the camera
 * zooms, pans and returns. The fixture builds the world in its constructor; tests then add boxes
 * or cars, set touches at screen points computed from ground points, and call Step so that the
 * controller sees them. Preferences, the current stage and the replay flag are shared static
 * state, so the fixture prepares them before each test and puts them back afterwards.
 */
#include "game/interaction/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/flow/GameModeBase.h"
#include "game/interaction/DragTarget.h"
#include "game/interaction/TouchTarget.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainCoastingState.h"
#include "support/CaseName.h"
#include "support/TempDirectory.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;
using rail_test::Rail;
using train_test::CarOptions;
using train_test::ExpectNear;
using train_test::TrainStage;

// A root with a name and no components is enough: the tests count the spawned effects and read
// their position and rotation.
constexpr const char* kEffectHeartPrefab = R"({"root": {"name": "EffectHeart"}})";

// A road car that only notes the drag steps it is given.
class FakeRoadCar : public DragTarget {
 public:
  void DragMoveTo(int touchIndex, Vector3 targetPos) override {
    // Keeps the steps in the order they arrive, each with its finger, so a test can check both the
    // number of steps and their targets.
    drags.emplace_back(touchIndex, targetPos);
  }
  std::string TypeName() const override { return "FakeRoadCar"; }
  std::vector<std::pair<int, Vector3>> drags;
};

// A decoration that only counts its touches.
class FakeDecoration : public TouchTarget {
 public:
  void Touch() override { ++touches; }
  int TouchNum() const override { return touches; }
  std::string TypeName() const override { return "FakeDecoration"; }
  int touches = 0;
};

// The train test stage (row 0 from x = 0 to 9, a top-down camera over x 0..10, z -0.5..5.5 on
// a 1280 x 720 screen) with the controller on the object tagged "Player".
class PlayerControllerTest : public testing::Test {
 public:
  PlayerControllerTest() {
    // Stage number and replay flag are static and outlive a test, so they are cleared here as well
    // as in the destructor.
    GameModeBase::ResetStaticState();
    // Hearts are saved through the global preferences. Swapping in a store under the temporary
    // directory keeps the tests off the previous one, which is held for the destructor to put
    // back.
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    // The stage's own test prefabs plus a bare heart effect.
    auto files = std::make_shared<train_test::LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files->Add("Tests/SoundPlayer.prefab.json", train_test::kSoundPlayerPrefab);
    files->Add("Tests/EffectConnect.prefab.json", train_test::kEffectConnectPrefab);
    files->Add("Tests/EffectHeart.prefab.json", kEffectHeartPrefab);
    stage.world.Service<engine::ContentLocator>().SetSource(files);
    // Makes the heart prefab known to the registry by its id and points it at the file added to
    // the source above.
    EXPECT_TRUE(stage.world.Service<engine::AssetRegistry>().AddEntry(
        {"EffectHeart", "prefab", "Tests/EffectHeart.prefab.json", {"Effect"}, {}}));

    stage.Line(0, 0, 9);
    stage.Build();
    if (auto* player = stage.world.FindObjectOfType<SoundPlayer>()) {
      // These ids are the ones the tests later look up with Sounds, so the player needs a clip for
      // each; the clips are made in memory.
      for (const char* id : {"SoundTouch", "SoundHeart1", "SoundHeart2"}) {
        player->Ses.push_back(
            std::make_shared<engine::AudioClip>(id, 8000, 1, std::vector<std::int16_t>(800, 100)));
      }
    }
    auto& object = stage.world.CreateGameObject("Player");
    object.SetTag("Player");
    controller = &object.AddComponent<PlayerController>();
  }
  ~PlayerControllerTest() override {
    // The destructor body runs before the members are destroyed, so the previous preferences are
    // back in place while the temporary directory still exists.
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    GameModeBase::ResetStaticState();
  }

  engine::GameObject& Box(Vector3 at, int layer, float height, float width = 0.9f) {
    // The one width serves for both x and z, so a box is square when seen from the camera above.
    return stage.AddBlock(at, layer, {width, height, width});
  }
  FakeRoadCar& RoadCar(Vector3 at, float height = 1.0f, float width = 0.9f) {
    return Box(at, LayerName::Car, height, width).AddComponent<FakeRoadCar>();
  }
  FakeDecoration& Decoration(Vector3 at, float height = 1.0f, float width = 0.9f) {
    return Box(at, LayerName::Set, height, width).AddComponent<FakeDecoration>();
  }

  void Tap(Vector3 ground, int finger = 0) { stage.Tap(ground, finger); }
  void Drag(Vector3 from, Vector3 step, int steps, int finger = 0) {
    stage.Drag(from, step, steps, finger);
  }

  // Spawned hearts become children of the controller's transform, so the child count is the number
  // of hearts. Parenting anything else to the player object would spoil it.
  int HeartEffects() const { return controller->GetTransform().ChildCount(); }
  Vector3 CameraPosition() const { return stage.camera->GetTransform().Position(); }

  TrainStage stage;
  PlayerController* controller = nullptr;

 private:
  test::TempDirectory temp_{"player"};
  std::unique_ptr<engine::Preferences> previousPrefs_;
};

TEST_F(PlayerControllerTest, AStageSceneSetsTheZoomSwitch) {
  // The scene text names its component by type, so the type has to be registered before
  // Instantiate can create it.
  RegisterGameComponents(stage.world.Service<engine::ComponentRegistry>());
  auto roots = stage.Instantiate(R"({"objects": [{"name": "Player", "tag": "Player",
    "components": [{"type": "PlayerController", "fields": {"isZoomEnable": true}}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  auto* loaded = roots[0]->GetComponent<PlayerController>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsZoomEnable());
  // Two controllers now live in the world; the fixture's own one must keep its default of no zoom,
  // which shows that the switch belongs to the instance.
  EXPECT_FALSE(controller->IsZoomEnable());
}

// --- the pick

struct PickBox {
  int layer;
  // Decides how early the ray from above meets the box and how far that hit lies from the centre:
  // a box of height 3.0 is hit 1.5 above its centre, one of 0.4 only 0.2 above it.
  float height;
  float width;
};
struct PickCase {
  std::string name;
  std::vector<PickBox> boxes;  // all standing at the same point, so one ray hits them all
  int expected;                // index into boxes; -1 for no grab
};

void PrintTo(const PickCase& pick, std::ostream* os) { *os << pick.name; }

class PlayerControllerPickTest : public PlayerControllerTest,
                                 public testing::WithParamInterface<PickCase> {};

// Together the cases fix the order of choice: a train or a road car wins over a decoration, trains
// and decorations among themselves go by the smallest distance from hit point to centre, and road
// cars go by the first hit. A wall or empty ground gives no grab.
TEST_P(PlayerControllerPickTest, GrabsTheRightObjectOfTheHits) {
  const Vector3 at{3.5f, 0.0f, 2.4f};
  std::vector<engine::GameObject*> objects;
  for (const PickBox& box : GetParam().boxes) {
    objects.push_back(&Box(at, box.layer, box.height, box.width));
  }
  // Press only sets the touch; the controller picks its object during the Step that follows.
  stage.Touches().Press(0, stage.ScreenOf(at));
  stage.Step();
  const int expected = GetParam().expected;
  // The -1 of a case without a grab is turned into a null pointer before it could be used as an
  // index.
  EXPECT_EQ(controller->TouchObj(0), expected < 0 ? nullptr : objects[expected]);
}

// A tall box is hit first but its centre lies far from its hit point.
INSTANTIATE_TEST_SUITE_P(
    Hits, PlayerControllerPickTest,
    testing::Values(PickCase{"TrainUnderATallerDecoration",
                             {{LayerName::Set, 3.0f, 1.5f}, {LayerName::Train, 1.0f, 0.9f}},
                             1},
                    PickCase{"NearestCentreAmongTrains",
                             {{LayerName::Train, 3.0f, 0.5f}, {LayerName::Train, 0.4f, 0.9f}},
                             1},
                    PickCase{"FirstOfTwoRoadCars",
                             {{LayerName::Car, 3.0f, 0.5f}, {LayerName::Car, 0.4f, 0.9f}},
                             0},
                    PickCase{"RoadCarOverDecoration",
                             {{LayerName::Set, 0.4f, 1.5f}, {LayerName::Car, 3.0f, 0.5f}},
                             1},
                    PickCase{"NearestCentreAmongDecorations",
                             {{LayerName::Set, 3.0f, 0.5f}, {LayerName::Set, 0.4f, 0.9f}},
                             1},
                    PickCase{"WallsAreNotGrabbed", {{LayerName::Wall, 1.0f, 0.9f}}, -1},
                    PickCase{"EmptyGround", {}, -1}),
    [](const testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST_F(PlayerControllerTest, TheFirstOfTwoRoadCarsGetsTheDragSteps) {
  const Vector3 at{3.5f, 0.0f, 2.4f};
  FakeRoadCar& tall = RoadCar(at, 3.0f, 0.5f);
  FakeRoadCar& low = RoadCar(at, 0.4f, 0.9f);
  Drag(at, {0.0f, 0.0f, 0.2f}, 3);
  // Three finger points after the grab make two steps, each with the current point.
  ASSERT_EQ(tall.drags.size(), 2u);
  EXPECT_EQ(tall.drags[0].first, 0);
  // The finger is at 0.2, 0.4 and 0.6 from the start. The point at 0.2 yields no step, so the
  // first recorded target is already 0.4.
  ExpectNear(tall.drags[0].second, at + Vector3(0.0f, 0.0f, 0.4f));
  ExpectNear(tall.drags[1].second, at + Vector3(0.0f, 0.0f, 0.6f));
  EXPECT_TRUE(low.drags.empty());
}

// --- touch sound and decorations

TEST_F(PlayerControllerTest, SoundTouchIsPlayedForCarsButNotForDecorations) {
  Train& train = stage.AddCar(Rail(2, 0));
  RoadCar({6.5f, 0.0f, 2.4f});
  FakeDecoration& decoration = Decoration({8.5f, 0.0f, 2.4f});
  stage.Step();

  Tap(Rail(2, 0));
  EXPECT_EQ(controller->TouchObj(0), &train.GetGameObject());
  EXPECT_EQ(stage.Sounds("SoundTouch").size(), 1u);
  Tap({6.5f, 0.0f, 2.4f}, 1);
  EXPECT_EQ(stage.Sounds("SoundTouch").size(), 2u);
  Tap({8.5f, 0.0f, 2.4f}, 2);
  // Still 2: the decoration answers its touch with SoundHeart2 instead of SoundTouch.
  EXPECT_EQ(stage.Sounds("SoundTouch").size(), 2u);
  EXPECT_EQ(decoration.touches, 1);
  EXPECT_EQ(stage.Sounds("SoundHeart2").size(), 1u);
}

TEST_F(PlayerControllerTest, ADecorationGivesAHeartForEachOfItsFirstThreeTouches) {
  const Vector3 at{4.5f, 0.0f, 2.4f};
  FakeDecoration& decoration = Decoration(at, 1.0f);
  // A scale other than 1 shows that the height of the heart follows the scaled box and not its raw
  // size.
  decoration.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
  for (int i = 0; i < 3; ++i) Tap(at);
  EXPECT_EQ(controller->TenderHeartPoint(), 3);
  EXPECT_EQ(stage.Sounds("SoundHeart2").size(), 3u);
  EXPECT_TRUE(stage.Sounds("SoundHeart1").empty());
  ASSERT_EQ(HeartEffects(), 3);
  // Above the box (scaled height 2, plus the lift 0.2 scaled by 2), tilted towards the camera.
  const engine::Transform& heart = controller->GetTransform().GetChild(0);
  // Half the scaled height of 2 is 1.0 and the scaled lift is 0.2 * 2 = 0.4, which makes 1.4 above
  // the centre.
  ExpectNear(heart.Position(), at + Vector3(0.0f, 1.4f, 0.0f));
  // Compares the turned up vectors instead of the quaternions, as a quaternion and its negative
  // describe the same rotation.
  ExpectNear(heart.Rotation() * Vector3::Up(),
             engine::Quaternion::Euler(70.0f, 0.0f, 0.0f) * Vector3::Up());

  // The fourth touch still reaches the decoration, but it plays SoundHeart1 and adds neither a
  // point nor an effect.
  Tap(at);
  EXPECT_EQ(decoration.touches, 4);
  EXPECT_EQ(controller->TenderHeartPoint(), 3);
  EXPECT_EQ(stage.Sounds("SoundHeart1").size(), 1u);
  EXPECT_EQ(stage.Sounds("SoundHeart2").size(), 3u);
  EXPECT_EQ(HeartEffects(), 3);
}

// --- hearts for dragging

TEST_F(PlayerControllerTest, ARoadCarGivesOneHeartHoweverOftenItIsDragged) {
  const Vector3 at{5.5f, 0.0f, 2.4f};
  RoadCar(at);
  for (int i = 0; i < 3; ++i) Drag(at, {0.0f, 0.0f, 0.1f}, 3);
  EXPECT_EQ(controller->TenderHeartPoint(), 1);
  ASSERT_EQ(HeartEffects(), 1);
  ExpectNear(controller->GetTransform().GetChild(0).Position(), at + Vector3(0.0f, 0.5f, 0.0f));
  // A tap is no drag step.
  RoadCar({8.5f, 0.0f, 2.4f});
  Tap({8.5f, 0.0f, 2.4f});
  EXPECT_EQ(controller->TenderHeartPoint(), 1);
}

TEST_F(PlayerControllerTest, OnlyAHeadCarGivesAHeartWhenDragged) {
  auto roots = stage.Instantiate(R"({"objects": [
    {"prefab": "Red_Car", "name": "Red_1", "transform": {"position": [2.5, 0, 0.4]}},
    {"prefab": "Red_Head", "name": "Red_2", "transform": {"position": [6.5, 0, 0.4]}}
  ]})");
  ASSERT_EQ(roots.size(), 2u);
  stage.Step();
  // Red_1 is a plain car without a head, so moving it earns nothing.
  Drag(Rail(2, 0), {0.1f, 0.0f, 0.0f}, 4);
  // Lets the released car roll out before the next drag starts.
  stage.Step(30);
  EXPECT_EQ(controller->TenderHeartPoint(), 0);
  Drag(Rail(6, 0), {0.1f, 0.0f, 0.0f}, 4);
  stage.Step(30);
  EXPECT_EQ(controller->TenderHeartPoint(), 1);
  // The head car has moved since it was placed, so the second drag starts from its present
  // position instead of Rail(6, 0). It earns no second heart.
  Drag(roots[1]->GetTransform().Position(), {-0.1f, 0.0f, 0.0f}, 4);
  EXPECT_EQ(controller->TenderHeartPoint(), 1);
  EXPECT_EQ(HeartEffects(), 1);
}

// --- dragging and flicking trains

TEST_F(PlayerControllerTest, RealTouchesDragACarAlongTheRails) {
  Train& train = stage.AddCar(Rail(2, 0));
  stage.Step();
  // Diagonal finger movement: the car follows along its rail only.
  stage.Touches().Press(0, stage.ScreenOf(Rail(2, 0)));
  stage.Step();
  for (int i = 1; i <= 20; ++i) {
    // Each tick moves the finger 0.1 along x and 0.02 along z, so after 20 ticks it is 2.0 further
    // right and 0.4 off the rail.
    stage.Touches().MoveTo(0, stage.ScreenOf(Rail(2, 0) + Vector3(0.1f, 0.0f, 0.02f) * i));
    stage.Step();
  }
  // The finger ends at x = 4.5; the bound of 3.2 leaves room for the car to lag behind it, while z
  // has to stay on the rail at 0.4.
  EXPECT_GT(train_test::X(train), 3.2f);
  EXPECT_NEAR(train.GetTransform().Position().z, 0.4f, 1e-3f);
  EXPECT_TRUE(train.IsState<TrainAdvanceState>());
  stage.Touches().Release(0);
  stage.Step(3);
  EXPECT_FALSE(train.IsState<TrainAdvanceState>());
}

TEST_F(PlayerControllerTest, ATouchOfTwoTicksFlicksWithSpeedZero) {
  Train& train = stage.AddCar(Rail(2, 0));
  stage.Step();
  stage.Touches().Press(0, stage.ScreenOf(Rail(2, 0)));
  stage.Step();
  // Something for the flick to overwrite: without the call the car would roll off.
  train.Movement().MovementDirection = {1.0f, 0.0f, 0.0f};
  train.Movement().TouchDeltaMove = {0.5f, 0.0f, 0.0f};
  stage.Touches().Release(0);
  stage.Step();
  // The 0.5 set above is gone, so the release did reach the train, and with a movement of zero
  // because the finger never moved.
  ExpectNear(train.Movement().TouchDeltaMove, Vector3::Zero());
}

TEST_F(PlayerControllerTest, AFlickTakesTheShortestOfTheLastThreeMovements) {
  Train& train = stage.AddCar(Rail(2, 0));
  stage.Step();
  // Movements 0.3, 0.2, 0.25, 0.15 per tick: the last window is 0.2, 0.25, 0.15.
  Vector3 point = Rail(2, 0);
  stage.Touches().Press(0, stage.ScreenOf(point));
  stage.Step();
  stage.Step();  // the first point of the flick
  for (float move : {0.3f, 0.2f, 0.25f, 0.15f}) {
    // The point is carried on from move to move, so each value in the list is the movement of one
    // tick and not a distance from the start.
    point += Vector3(move, 0.0f, 0.0f);
    stage.Touches().MoveTo(0, stage.ScreenOf(point));
    stage.Step();
  }
  stage.Touches().Release(0);
  // The flick is handed over on the release tick; the car rolls on with it.
  stage.Step(2);
  EXPECT_TRUE(train.IsState<TrainCoastingState>());
  // The average of the last window would be (0.2 + 0.25 + 0.15) / 3 = 0.2, well outside the
  // tolerance around the expected 0.15.
  EXPECT_NEAR(train.Movement().MovementVelocity.Magnitude(), 0.15f, 0.01f);
}

// --- hearts in the store

TEST_F(PlayerControllerTest, HeartsAreAddedToTheStoryTotalOutsideReplays) {
  // The key belongs to the story and not to the stage: 1203 / 100 = 12, written with four digits
  // as TenderHeart0012.
  GameModeBase::CurrentStageNo = 1203;
  engine::Preferences::Instance().SetInt("TenderHeart0012", 5);
  const Vector3 at{4.5f, 0.0f, 2.4f};
  Decoration(at);
  Tap(at);
  Tap(at);
  ASSERT_EQ(controller->TenderHeartPoint(), 2);

  GameModeBase::ReplayMode = true;
  // In replay mode the call changes nothing: the stored total stays at 5 and the two collected
  // points are kept.
  controller->SaveTenderHeartPoint();
  EXPECT_EQ(engine::Preferences::Instance().GetInt("TenderHeart0012"), 5);
  EXPECT_EQ(controller->TenderHeartPoint(), 2);

  GameModeBase::ReplayMode = false;
  // Outside a replay the two points go onto the stored total, 5 + 2 = 7, and the counter returns
  // to 0. That reset is what keeps a repeated save from adding them twice.
  controller->SaveTenderHeartPoint();
  EXPECT_EQ(engine::Preferences::Instance().GetInt("TenderHeart0012"), 7);
  EXPECT_EQ(controller->TenderHeartPoint(), 0);
  // Stored, not yet written: the stage's progress save writes the file.
  EXPECT_TRUE(engine::Preferences::Instance().IsDirty());
  // Nothing new: the total stays.
  controller->SaveTenderHeartPoint();
  EXPECT_EQ(engine::Preferences::Instance().GetInt("TenderHeart0012"), 7);
}

// --- exclusive holders

TEST_F(PlayerControllerTest, AnExclusiveHolderEndsEveryDrag) {
  FakeRoadCar& first = RoadCar({3.5f, 0.0f, 2.4f});
  FakeRoadCar& second = RoadCar({7.5f, 0.0f, 2.4f});
  stage.Touches().Press(0, stage.ScreenOf({3.5f, 0.0f, 2.4f}));
  stage.Touches().Press(1, stage.ScreenOf({7.5f, 0.0f, 2.4f}));
  stage.Step(3);
  ASSERT_FALSE(first.drags.empty());
  ASSERT_FALSE(second.drags.empty());
  // The lists only grow, so one sum is enough to notice a further step on either car.
  const size_t before = first.drags.size() + second.drags.size();

  auto& holder = stage.world.CreateGameObject("Balloon");
  InputUtility::Get()->PushExclusive(holder);
  // Both fingers stay down and keep moving for five ticks, which would go on feeding the drags if
  // the holder had not ended them.
  for (int i = 1; i <= 5; ++i) {
    stage.Touches().MoveTo(0, stage.ScreenOf({3.5f, 0.0f, 2.4f + 0.1f * i}));
    stage.Touches().MoveTo(1, stage.ScreenOf({7.5f, 0.0f, 2.4f + 0.1f * i}));
    stage.Step();
  }
  EXPECT_EQ(first.drags.size() + second.drags.size(), before);
  // The drags stay ended once the holder lets go, until the fingers touch down again.
  InputUtility::Get()->RemoveExclusive(holder);
  stage.Touches().MoveTo(0, stage.ScreenOf({3.5f, 0.0f, 3.4f}));
  stage.Step(2);
  EXPECT_EQ(first.drags.size() + second.drags.size(), before);
}

// --- zoom

struct ScreenCase {
  int width;
  int height;
  float zoomHeight;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
class PlayerControllerZoomHeightTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(PlayerControllerZoomHeightTest, FollowsTheScreenShape) {
  engine::World world;
  // GetZoomCameraHeight is static and takes no world, so the local world has to be alive and its
  // screen sized before the call.
  world.Service<engine::Screen>().SetSize(GetParam().width, GetParam().height);
  EXPECT_NEAR(PlayerController::GetZoomCameraHeight(), GetParam().zoomHeight, 1e-3f);
}

// The height is 4 at 16:9 and stays 4 on the wider 2436 x 1125. A narrower screen raises it: for
// 4:3 it is 4 * (16/9) / (4/3) = 5.3333.
INSTANTIATE_TEST_SUITE_P(Screens, PlayerControllerZoomHeightTest,
                         testing::Values(ScreenCase{1024, 768, 5.3333f},
                                         ScreenCase{1920, 1080, 4.0f}, ScreenCase{2436, 1125, 4.0f},
                                         ScreenCase{2048, 1536, 5.3333f}),
                         ::test::ByPrinted);

// Adds the zoom switch, one car at Rail(4, 0) and the camera's resting position, read before a
// touch can move it. The tests compare against that position to see whether the camera came back.
class PlayerControllerZoomTest : public PlayerControllerTest {
 public:
  PlayerControllerZoomTest() {
    controller->SetIsZoomEnable(true);
    train = &stage.AddCar(Rail(4, 0));
    stage.Step();
    home = CameraPosition();
  }

  // A long press on the train: Began, then eleven still ticks.
  void LongPress() {
    stage.Touches().Press(0, stage.ScreenOf(Rail(4, 0)));
    stage.Step();
    // Ten still ticks are one too few; the Step after the check is the eleventh and starts the
    // zoom.
    stage.Step(10);
    // A failed ASSERT leaves only this helper. The calling test runs on, with the failure
    // recorded.
    ASSERT_FALSE(controller->IsZoom());
    stage.Step();
    ASSERT_TRUE(controller->IsZoom());
    stage.Step(12);  // the camera move of 0.3 seconds
  }

  Train* train = nullptr;
  Vector3 home;
};

TEST_F(PlayerControllerZoomTest, ALongPressOnATrainZoomsInOverIt) {
  EXPECT_EQ(controller->DefaultCameraLocation(), home);
  LongPress();
  // Straight above the finger's point, at the zoom height (4 on a 16:9 screen).
  ExpectNear(CameraPosition(), Vector3(4.5f, 4.0f, 0.4f));
}

TEST_F(PlayerControllerZoomTest, AFingerThatMovesOrIsJoinedIsNoLongPress) {
  stage.Touches().Press(0, stage.ScreenOf(Rail(4, 0)));
  stage.Step(5);
  stage.Touches().Press(1, stage.ScreenOf({8.0f, 0.0f, 4.0f}));
  // The first finger has now been down for 25 ticks, far more than a long press takes, so it is
  // the second finger that prevents the zoom.
  stage.Step(20);
  EXPECT_FALSE(controller->IsZoom());
  // Both fingers have to be up and seen as such, so that the second half starts with a new touch.
  stage.Touches().ReleaseAll();
  stage.Step(2);

  stage.Touches().Press(0, stage.ScreenOf(Rail(4, 0)));
  stage.Step(5);
  const Vector2 p = stage.ScreenOf(Rail(4, 0));
  stage.Touches().MoveTo(0, {p.x + 10.0f, p.y});
  // The move is seen in the first of these ticks and 19 still ones follow, more than the eleven of
  // a long press. One movement therefore rules out the zoom for the rest of the touch.
  stage.Step(20);
  EXPECT_FALSE(controller->IsZoom());
}

// The finger is lifted, or the system takes the touch (Canceled): the same either way.
enum class Leaving { Lifted, Cancelled };

void PrintTo(Leaving leaving, std::ostream* os) {
  *os << (leaving == Leaving::Lifted ? "Lifted" : "Cancelled");
}

class PlayerControllerZoomOutTest : public PlayerControllerZoomTest,
                                    public testing::WithParamInterface<Leaving> {};

TEST_P(PlayerControllerZoomOutTest, TheCameraReturns31TicksAfterTheFingerLeaves) {
  LongPress();
  if (GetParam() == Leaving::Lifted) {
    stage.Touches().Release(0);
  } else {
    stage.Touches().Cancel(0);
  }
  stage.Step(31);  // the release tick and 30 more
  EXPECT_TRUE(controller->IsZoom());
  // This is the 32nd tick after the finger left, the first on which the zoom is off.
  stage.Step();
  EXPECT_FALSE(controller->IsZoom());
  // Gives the camera move time to finish, as in LongPress, before the position is compared.
  stage.Step(12);
  ExpectNear(CameraPosition(), home);
}

INSTANTIATE_TEST_SUITE_P(Fingers, PlayerControllerZoomOutTest,
                         testing::Values(Leaving::Lifted, Leaving::Cancelled), ::test::ByPrinted);

TEST_F(PlayerControllerZoomTest, ATouchDownBeforeThe31stTickKeepsTheZoom) {
  LongPress();
  stage.Touches().Release(0);
  stage.Step(20);
  // The tap lands on empty ground 20 ticks after the release and starts the wait anew. With the 25
  // ticks below, more than 31 have passed since the first release, yet the zoom still holds.
  Tap({8.0f, 0.0f, 2.0f});
  stage.Step(25);
  EXPECT_TRUE(controller->IsZoom());
  stage.Step(10);
  EXPECT_FALSE(controller->IsZoom());
}

TEST_F(PlayerControllerZoomTest, AnExclusiveHolderSendsTheCameraHome) {
  LongPress();
  auto& holder = stage.world.CreateGameObject("Sequence");
  // The finger is never lifted in this test. The holder alone has the effect of a finger leaving,
  // with the same wait of 31 ticks.
  InputUtility::Get()->PushExclusive(holder);
  stage.Step(31);
  EXPECT_TRUE(controller->IsZoom());
  stage.Step();
  EXPECT_FALSE(controller->IsZoom());
  stage.Step(12);
  ExpectNear(CameraPosition(), home);
}

TEST_F(PlayerControllerZoomTest, DraggingEmptyGroundWhileZoomedPansWithinTheStage) {
  LongPress();
  stage.Touches().Release(0);
  // Two ticks are well inside the wait before the camera returns, so the zoom is still on for the
  // pan.
  stage.Step(2);
  const Vector3 zoomed = CameraPosition();
  // Empty ground (a decoration does not stop the pan).
  Decoration({7.0f, 0.0f, 0.4f}, 0.5f);
  // Has to be computed after the zoom, because the screen point of a ground point depends on where
  // the camera is.
  Vector2 p = stage.ScreenOf({7.0f, 0.0f, 0.4f});
  stage.Touches().Press(0, p);
  stage.Step(2);
  // 100 pixels right on a 1280-wide screen move the camera 0.7 left.
  p.x += 100.0f;
  stage.Touches().MoveTo(0, p);
  stage.Step();
  ExpectNear(CameraPosition(), zoomed + Vector3(-0.7f, 0.0f, 0.0f));
  // ... but no further than 3 inside the left edge of the view (x -0.33).
  p.x += 300.0f;
  stage.Touches().MoveTo(0, p);
  stage.Step();
  // At 0.7 per 100 pixels the camera would go from 3.8 to 3.8 - 2.1 = 1.7; the limit stops it at
  // -0.333 + 3 = 2.667.
  EXPECT_NEAR(CameraPosition().x, -1.0f / 3.0f + 3.0f, 1e-3f);
  EXPECT_NEAR(CameraPosition().y, 4.0f, 1e-3f);
}

TEST_F(PlayerControllerZoomTest, TouchingATrainWhileZoomedDoesNotPan) {
  LongPress();
  stage.Touches().Release(0);
  stage.Step(2);
  const Vector3 zoomed = CameraPosition();
  Vector2 p = stage.ScreenOf(train->GetTransform().Position());
  stage.Touches().Press(0, p);
  stage.Step(2);
  // A vertical movement would pan the camera along z, so z is the coordinate to compare.
  p.y += 100.0f;
  stage.Touches().MoveTo(0, p);
  stage.Step();
  EXPECT_NEAR(CameraPosition().z, zoomed.z, 1e-4f);
}

TEST_F(PlayerControllerTest, WithoutZoomALongPressLeavesTheCamera) {
  stage.AddCar(Rail(4, 0));
  stage.Step();
  const Vector3 home = CameraPosition();
  stage.Touches().Press(0, stage.ScreenOf(Rail(4, 0)));
  // Far more still ticks than the eleven that start a zoom when the switch is on. The camera is
  // compared exactly, since it must not move at all.
  stage.Step(40);
  EXPECT_FALSE(controller->IsZoom());
  EXPECT_EQ(CameraPosition(), home);
}

}  // namespace
}  // namespace game
