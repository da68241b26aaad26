/*
 * Runs a ParticleSystem inside a World, one Step at a time, and checks how many particles exist,
 * when they expire, how edits to them are written back and whether two systems agree. Each test
 * sets the public fields first, then calls Play, because emission and ageing advance only as the
 * world steps. The expected counts follow from 30 frames a second.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace engine {
namespace {

TEST(ParticleSystemTest, EmitsAtItsRateForItsDurationThenStops) {
  World world;
  auto& ps = world.CreateGameObject("hearts").AddComponent<ParticleSystem>();
  ps.duration = 1.0f;
  ps.rateOverTime = 30.0f;  // one per frame at 30 fps
  ps.startLifetime = 10.0f;
  ps.Play();
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_EQ(ps.ParticleCount(), 10);
  // Forty frames have now passed, but the one-second duration allows only 1 * 30 = 30 particles.
  // The 10 second lifetime keeps them all, so the system is alive though no longer playing.
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(ps.ParticleCount(), 30);
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_TRUE(ps.IsAlive());
}

TEST(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  World world;
  auto& ps = world.CreateGameObject("p").AddComponent<ParticleSystem>();
  ps.duration = 0.1f;
  ps.rateOverTime = 30.0f;
  ps.startLifetime = 0.5f;
  ps.Play();
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(ps.ParticleCount(), 3);
  // Twenty frames are about 0.67 s, longer than the 0.5 s lifetime, so even the last of the 0.1 *
  // 30 = 3 particles expires.
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystemTest, ReadAndWriteLiveParticlesOldestFirst) {
  World world;
  auto& ps = world.CreateGameObject("p").AddComponent<ParticleSystem>();
  ps.rateOverTime = 30.0f;
  ps.startLifetime = 5.0f;
  ps.startSpeed = 0.0f;
  ps.Play();
  for (int i = 0; i < 4; ++i) world.Step();
  std::vector<Particle> buffer(10);
  // The buffer has room for 10, so the return value tells how many entries at the front were
  // filled.
  ASSERT_EQ(ps.GetParticles(buffer), 4);
  EXPECT_GT(buffer[0].startLifetime - buffer[0].remainingLifetime,
            buffer[3].startLifetime - buffer[3].remainingLifetime);  // the first is the oldest
  buffer[1].position = {1, 2, 3};
  buffer[2].velocity = {0, 0, 0};
  buffer[3].remainingLifetime = 0.0f;  // dies
  ps.SetParticles(buffer, 4);
  // The particle with no lifetime left is dropped during the write itself, without a Step. It was
  // the last entry, so index 1 still names the moved one.
  EXPECT_EQ(ps.ParticleCount(), 3);
  EXPECT_EQ(ps.Particles()[1].position, (Vector3{1, 2, 3}));
}

// Neither system sets a seed, so the match rests on equal defaults rather than on a shared random
// stream.
TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  World world;
  auto make = [&] {
    auto& ps = world.CreateGameObject("p").AddComponent<ParticleSystem>();
    ps.rateOverTime = 60.0f;
    ps.Play();
    return &ps;
  };
  auto* a = make();
  auto* b = make();
  for (int i = 0; i < 5; ++i) world.Step();
  ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
  EXPECT_EQ(a->Particles()[3].velocity, b->Particles()[3].velocity);
}

}  // namespace
}  // namespace engine
