#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace engine {

// One live particle, in the system's local space.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float remainingLifetime = 0.0f;
  float startLifetime = 0.0f;
  float size = 1.0f;
  Color color = Color::White();
};

// A small particle system: emits at a rate for a duration, moves particles by their
// velocity (and gravity) in its own local space, and lets a component read and write
// the live particles, oldest first. Deterministic: its random numbers come from `seed`.
class ParticleSystem : public Component {
 public:
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  float rateOverTime = 10.0f;  // particles per second
  float startLifetime = 1.0f;
  float startSpeed = 1.0f;
  float startSize = 0.3f;
  Color startColor = Color::White();
  float gravity = 0.0f;           // units per second squared, along -y
  float spreadAngle = 30.0f;      // degrees around the local up axis
  int maxParticles = 1000;
  std::uint32_t seed = 1;
  std::string sprite;             // what the renderer draws per particle

  void Play();
  void Stop(bool clear = false);
  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  float Time() const { return time_; }

  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Copies up to buffer.size() live particles, oldest first; returns how many.
  int GetParticles(std::vector<Particle>& buffer) const;
  // Replaces the first `count` live particles; a particle whose lifetime is set to 0 or
  // less dies.
  void SetParticles(const std::vector<Particle>& buffer, int count);
  const std::vector<Particle>& Particles() const { return particles_; }

  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "ParticleSystem"; }
  static void Describe(ComponentType<ParticleSystem>& type);

 private:
  void Emit(int count);

  std::vector<Particle> particles_;
  std::mt19937 random_;
  bool playing_ = false;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
};

}  // namespace engine
