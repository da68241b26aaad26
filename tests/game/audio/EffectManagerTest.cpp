/*
 * Drives the effect manager in a world of in-memory prefabs and watches when its actions run, what
 * becomes of sound calls made before the player exists, and where effects are placed. Loads and
 * intervals move on only through world steps, so each test's steps decide what has happened by the
 * time it looks.
 */
#include "game/audio/EffectManager.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/audio/ResourceLoader.h"
#include "game/audio/SoundPlayer.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace game {
namespace {

class EffectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SetUpSoundWorld(world);
    manager = EffectManager::Get();
  }

  engine::World world;
  EffectManager* manager = nullptr;
};

TEST_F(EffectManagerTest, IntervalQueueRunsActionsOneIntervalApart) {
  std::vector<double> times;
  auto note = [&] { times.push_back(world.GetTime().time); };
  world.Step();
  const double t0 = world.GetTime().time;
  manager->RequestInterval(note, 0.15f);
  manager->RequestInterval(note, 0.15f);
  manager->RequestInterval(note, 0.15f);
  // The first request met an empty queue and ran inside the call; the other two are waiting.
  ASSERT_EQ(times.size(), 1u);
  // Twenty frames are about 0.67 seconds, well past the 0.30 at which the last action is due.
  for (int i = 0; i < 20; ++i) world.Step();
  ASSERT_EQ(times.size(), 3u);
  // Whole frames at 30 fps: the first frame at or after 0.15 and 0.30 seconds.
  EXPECT_NEAR(times[1] - t0, 0.15, 1.0 / 30 + 1e-6);
  // 0.15 seconds is 4.5 frames, so that action runs on the fifth, at about 0.167. The tolerance is
  // one frame plus a little for rounding.
  EXPECT_NEAR(times[2] - t0, 0.30, 1.0 / 30 + 1e-6);
  EXPECT_GE(times[1] - t0, 0.15 - 1e-6);
  EXPECT_GE(times[2] - t0, 0.30 - 1e-6);
  // The queue is empty again: the next request runs at once.
  manager->RequestInterval(note, 0.15f);
  EXPECT_EQ(times.size(), 4u);
}

TEST_F(EffectManagerTest, SoundCallsWaitForThePlayerAndKeepTheirOrder) {
  manager->PlayBgm("SoundBgmSea", false, 0.5f);
  manager->PauseBgm();
  world.Step();
  auto* player = world.FindObjectOfType<SoundPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetTransform().Parent(), &manager->GetTransform());
  EXPECT_FLOAT_EQ(player->PlayerBgm()->Volume(), 0.5f);  // the first call was carried out
  // Two calls before the player arrived still make only one player.
  EXPECT_EQ(world.FindObjectsOfType<SoundPlayer>().size(), 1u);
}

TEST_F(EffectManagerTest, EffectsAreNewInstancesUnderTheirParent) {
  auto& car = world.CreateGameObject("car");
  // Away from the origin, so that a world position taken for a local one would show.
  car.GetTransform().SetPosition({10, 0, 0});
  world.Step();  // the "Effect" preload finishes
  manager->PlayEffect("EffectConnect", car.GetTransform());
  manager->PlayEffect("EffectConnect", {0.3f, 1.2f, 0}, engine::Quaternion::Identity(),
                      car.GetTransform());
  ASSERT_EQ(car.GetTransform().ChildCount(), 2);
  // Without a position the prefab's own {0, 2, 0} is kept; the second effect takes the given one
  // instead.
  EXPECT_EQ(car.GetTransform().GetChild(0).LocalPosition(), (engine::Vector3{0, 2, 0}));
  EXPECT_EQ(car.GetTransform().GetChild(1).LocalPosition(), (engine::Vector3{0.3f, 1.2f, 0}));
}

}  // namespace
}  // namespace game
