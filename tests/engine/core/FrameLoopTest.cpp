#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes every lifecycle step it sees, tagged with its label and the frame number.
class Recorder : public Component {
 public:
  Journal* journal = nullptr;
  std::string label;

  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

  void Note(const std::string& what) {
    if (journal) {
      journal->push_back(label + ":" + what + "@" + std::to_string(GetWorld().GetTime().frameCount));
    }
  }
};

Recorder& AddRecorder(World& world, Journal& journal, const std::string& label) {
  auto& go = world.CreateGameObject(label);
  auto& r = go.AddComponent<Recorder>();
  r.journal = &journal;
  r.label = label;
  return r;
}

TEST(FrameLoopTest, LifecycleStepsRunInFrameOrder) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& go = world.CreateGameObject("a");
  auto& r = go.AddComponent<Recorder>();
  r.journal = &j;
  r.label = "a";
  j.push_back("created");
  world.Step();
  world.Step();
  EXPECT_EQ(j, (Journal{"created", "a:start@1", "a:update@1", "a:late@1", "a:update@2", "a:late@2"}));
}

TEST(FrameLoopTest, AwakeAndEnableRunAtCreation) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& go = world.CreateGameObject("a");
  // The journal is not set before AddComponent returns, so record via a subclass.
  struct Early : Recorder {
    explicit Early(Journal* j) {
      journal = j;
      label = "e";
    }
  };
  go.AddComponent<Early>(&j);
  EXPECT_EQ(j, (Journal{"e:awake@0", "e:enable@0"}));
}

// Creates a Recorder from inside its own Update on a given frame.
class Spawner : public Component {
 public:
  Journal* journal = nullptr;
  int spawnFrame = 1;
  void Update() override {
    if (GetWorld().GetTime().frameCount == spawnFrame) {
      journal->push_back("spawn@" + std::to_string(spawnFrame));
      AddRecorder(GetWorld(), *journal, "child");
    }
  }
};

TEST(FrameLoopTest, ComponentCreatedDuringUpdateStartsNextFrame) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& s = world.CreateGameObject("s").AddComponent<Spawner>();
  s.journal = &j;
  world.Step();
  world.Step();
  EXPECT_EQ(j, (Journal{"spawn@1", "child:start@2", "child:update@2", "child:late@2"}));
}

TEST(FrameLoopTest, UpdatesRunInCreationOrderAcrossComponentsAndSubscriptions) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& a = AddRecorder(world, j, "a");
  auto sub = rx::EveryUpdate(a).Subscribe([&] { j.push_back("stream"); });
  AddRecorder(world, j, "b");
  world.Step();
  std::erase_if(j, [](const std::string& s) { return s.find("update") == std::string::npos && s != "stream"; });
  EXPECT_EQ(j, (Journal{"a:update@1", "stream", "b:update@1"}));
  sub.Dispose();
}

class StartSubscriber : public Component {
 public:
  Journal* journal = nullptr;
  rx::Subscription sub;
  void Start() override {
    sub = rx::EveryUpdate(*this).Subscribe([this] {
      journal->push_back("tick@" + std::to_string(GetWorld().GetTime().frameCount));
    });
  }
};

TEST(FrameLoopTest, SubscriptionMadeInStartDeliversInThatFramesUpdate) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  world.CreateGameObject("s").AddComponent<StartSubscriber>().journal = &j;
  world.Step();
  world.Step();
  EXPECT_EQ(j, (Journal{"tick@1", "tick@2"}));
}

class UpdateSubscriber : public Component {
 public:
  Journal* journal = nullptr;
  rx::Subscription sub;
  void Update() override {
    if (GetWorld().GetTime().frameCount != 1) return;
    sub = rx::EveryUpdate(*this).Subscribe([this] {
      journal->push_back("tick@" + std::to_string(GetWorld().GetTime().frameCount));
    });
  }
};

TEST(FrameLoopTest, SubscriptionMadeDuringUpdateDeliversFromNextFrame) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  world.CreateGameObject("s").AddComponent<UpdateSubscriber>().journal = &j;
  world.Step();
  world.Step();
  world.Step();
  EXPECT_EQ(j, (Journal{"tick@2", "tick@3"}));
}

TEST(FrameLoopTest, DisabledComponentSkipsUpdateAndStartsWhenEnabled) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& r = AddRecorder(world, j, "a");
  r.SetEnabled(false);
  world.Step();
  r.SetEnabled(true);
  world.Step();
  EXPECT_EQ(j, (Journal{"a:disable@0", "a:enable@1", "a:start@2", "a:update@2", "a:late@2"}));
}

TEST(FrameLoopTest, InactiveObjectDefersAwakeUntilActivated) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& go = world.CreateGameObject("a");
  go.SetActive(false);
  struct Early : Recorder {
    explicit Early(Journal* j) {
      journal = j;
      label = "e";
    }
  };
  go.AddComponent<Early>(&j);
  world.Step();
  EXPECT_TRUE(j.empty());
  go.SetActive(true);
  world.Step();
  EXPECT_EQ(j, (Journal{"e:awake@1", "e:enable@1", "e:start@2", "e:update@2", "e:late@2"}));
}

TEST(FrameLoopTest, DeactivatingAParentDisablesChildren) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& parent = world.CreateGameObject("p");
  auto& child = AddRecorder(world, j, "c");
  child.GetTransform().SetParent(&parent.GetTransform());
  world.Step();
  j.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(child.GetGameObject().ActiveSelf());
  world.Step();
  EXPECT_EQ(j, (Journal{"c:disable@1"}));
}

TEST(FrameLoopTest, HeadlessDeltaIsOneOverTargetFrameRate) {
  World world;
  world.SetTargetFrameRate(15);
  world.Step();
  EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 1.0f / 15.0f);
  world.SetTargetFrameRate(60);
  world.Step();
  EXPECT_FLOAT_EQ(world.GetTime().deltaTime, 1.0f / 60.0f);
  EXPECT_EQ(world.GetTime().frameCount, 2);
  EXPECT_NEAR(world.GetTime().time, 1.0 / 15 + 1.0 / 60, 1e-6);
}

TEST(FrameLoopTest, StageHooksRunAtTheirPlaceInTheFrame) {
  Journal j;  // outlives the world, whose teardown still writes to it
  World world;
  auto& r = AddRecorder(world, j, "a");
  (void)r;
  for (auto [stage, name] : {std::pair{FrameStage::Input, "input"}, {FrameStage::SceneLoading, "loading"},
                             {FrameStage::Routines, "routines"}, {FrameStage::Tweens, "tweens"},
                             {FrameStage::Destruction, "destruction"}}) {
    world.AddStageHook(stage, [&j, n = std::string(name)] { j.push_back(n); });
  }
  world.Step();
  EXPECT_EQ(j, (Journal{"input", "loading", "a:start@1", "a:update@1", "routines", "tweens",
                        "a:late@1", "destruction"}));
}

TEST(FrameLoopTest, FixedStepsCatchUpWithTheFrameClock) {
  World world;  // 30 fps frames, 0.02 s physics steps: 5 steps in 3 frames
  int steps = 0;
  world.AddStageHook(FrameStage::Physics, [&] { ++steps; });
  world.Step();
  EXPECT_EQ(steps, 1);
  world.Step();
  world.Step();
  EXPECT_EQ(steps, 5);
}

}  // namespace
}  // namespace engine
