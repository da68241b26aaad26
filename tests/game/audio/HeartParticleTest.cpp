/*
 * Follows a particle system under the heart component from the capped number of hearts, through
 * their slowing down and gathering at a point, to the end of the effect object. Each test sets the
 * number first and then steps the world, since the component does its work during the steps.
 */
#include "game/audio/HeartParticle.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace game {
namespace {

// The members depend on their order: the world must exist before its objects, and the effect
// before its components.
struct Fixture {
  engine::World world;
  engine::GameObject& effect = world.CreateGameObject("EffectHeartParticle");
  engine::ParticleSystem& system = effect.AddComponent<engine::ParticleSystem>();
  HeartParticle& hearts = effect.AddComponent<HeartParticle>();
  engine::GameObject& score = world.CreateGameObject("Score");

  Fixture() {
    system.playOnAwake = false;
    system.startLifetime = 5.0f;
    system.startSpeed = 6.0f;
    score.GetTransform().SetPosition({4, 3, 0});
    hearts.AttractPoint = engine::Ref<engine::Transform>(score.GetTransform());
  }
};

TEST(HeartParticleTest, TooManyHeartsAreCappedAtSeventy) {
  Fixture f;
  f.hearts.SetParticleNum(200);
  f.world.Step();
  EXPECT_EQ(f.hearts.ParticleNum(), 70);
  EXPECT_FLOAT_EQ(f.system.duration, 1.7f);
  // One more than the cap over the duration: 71 hearts in 1.7 seconds, about 41.8 a second.
  EXPECT_FLOAT_EQ(f.system.rateOverTime, 71.0f / 1.7f);
  EXPECT_EQ(f.system.maxParticles, 70);
  // Two seconds at 30 fps: emission is over, while hearts living 5 seconds are all still there.
  for (int i = 0; i < 60; ++i) f.world.Step();
  EXPECT_LE(f.system.ParticleCount(), 70);
  EXPECT_GE(f.system.ParticleCount(), 69);
}

TEST(HeartParticleTest, FastHeartsSlowDownTowardsSpeedOne) {
  Fixture f;
  f.hearts.SetParticleNum(10);
  f.world.Step();
  for (int i = 0; i < 20; ++i) f.world.Step();
  ASSERT_GT(f.system.ParticleCount(), 0);
  for (const auto& p : f.system.Particles()) {
    EXPECT_LT(p.velocity.Magnitude(), 6.0f);
    // The slowest speed is one; 0.99 leaves room for rounding.
    EXPECT_GE(p.velocity.Magnitude(), 0.99f);
  }
}

TEST(HeartParticleTest, HeartsGatherAtTheAttractPointThenTheEffectEnds) {
  Fixture f;
  f.hearts.SetParticleNum(5);
  f.world.Step();
  engine::Ref<engine::GameObject> effect(f.effect);
  // Into the last half second of the first hearts' lives.
  for (int i = 0; i < 30 * 4 + 22; ++i) f.world.Step();
  ASSERT_TRUE(effect);
  ASSERT_GT(f.system.ParticleCount(), 0);
  const engine::Particle& first = f.system.Particles()[0];
  ASSERT_LT(first.remainingLifetime, 0.5f);
  EXPECT_NEAR((first.position - engine::Vector3{4, 3, 0}).Magnitude(), 0.0f, 0.05f);
  // One more second outlasts the remaining lifetime, so the effect must be gone.
  for (int i = 0; i < 30; ++i) f.world.Step();
  EXPECT_FALSE(effect);  // gone after the particles' lifetime
}

}  // namespace
}  // namespace game
