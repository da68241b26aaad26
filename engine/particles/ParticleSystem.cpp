/*
 * Keeps the live particles in one list: an update ages and moves them, drops the expired ones,
 * then turns elapsed time into new particles at the end. Play restarts the clock and the random
 * sequence, while Stop ends emission and lets particles already born fly on unless told to clear
 * them. The clock time_ and the fractional emitDebt_ carry over between updates.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"

namespace engine {

void ParticleSystem::Describe(ComponentType<ParticleSystem>& type) {
  type.Field("duration", &ParticleSystem::duration)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("sprite", &ParticleSystem::sprite);
}

void ParticleSystem::Awake() {
  random_.seed(seed);
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  random_.seed(seed);
  playing_ = true;
  time_ = 0.0f;
  emitDebt_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Particles over maxParticles are dropped, not postponed, because Update has already taken the
  // whole count off emitDebt_.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A direction inside a cone around local up.
    const float tilt = unit(random_) * spreadAngle;
    const float turn = unit(random_) * 360.0f;
    // Tilt about z comes first, then the turn about y. The other way round the turn would leave up
    // unchanged and the particles would form a flat fan.
    const Vector3 dir = Quaternion::Euler(0, turn, 0) * (Quaternion::Euler(0, 0, tilt) * Vector3::Up());
    Particle p;
    p.velocity = dir * startSpeed;
    p.remainingLifetime = startLifetime;
    p.startLifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = GetWorld().GetTime().deltaTime;
  // Age and move first, so a particle born this frame starts where it was emitted.
  for (auto& p : particles_) {
    p.remainingLifetime -= dt;
    // Velocity changes before position, so this frame's gravity already counts in the move.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

  if (!playing_) return;
  const float before = time_;
  time_ += dt;
  // A one-shot run emits only up to duration: with duration 1, time 0.95 and a step of 0.1, just
  // 0.05 s count.
  const float emitUntil = loop ? time_ : std::min(time_, duration);
  if (emitUntil > before) {
    emitDebt_ += (emitUntil - before) * rateOverTime;
    // At 10 per second a step of 0.25 s gives a debt of 2.5: two are emitted and 0.5 waits. The
    // 1e-4 stops rounding just below a whole number from delaying a particle; the debt may then
    // dip slightly under zero and evens out later.
    const int whole = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
  if (!loop && time_ >= duration) playing_ = false;
  // Keeps the overshoot, so 1.05 with duration 1 goes on from 0.05. A duration of zero or less
  // wraps at one second.
  if (loop && time_ >= duration) time_ = std::fmod(time_, duration > 0 ? duration : 1.0f);
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
  const int n = std::min(static_cast<int>(buffer.size()), ParticleCount());
  std::copy_n(particles_.begin(), n, buffer.begin());
  return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& buffer, int count) {
  // The smallest limit keeps the copy inside both lists, so this can change or kill particles but
  // not add them.
  const int n = std::min({count, static_cast<int>(buffer.size()), ParticleCount()});
  std::copy_n(buffer.begin(), n, particles_.begin());
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

}  // namespace engine
