/*
 * Runs one burst of hearts from a particle system on the same object, then destroys that object.
 * Start derives the emission settings from the heart count and sizes the buffer; Update copies the
 * particles out each frame, sounds the new ones, steers them in two phases by remaining lifetime
 * and writes them back. The count has to be set before Start, since nothing is derived again
 * later.
 */
#include "game/audio/HeartParticle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/rx/FrameStreams.h"
#include "game/audio/EffectManager.h"

namespace game {

void HeartParticle::Describe(engine::ComponentType<HeartParticle>& type) {
  type.Field("AttractPoint", &HeartParticle::AttractPoint)
      .Field("ParticleNum", &HeartParticle::particleNum_);
}

void HeartParticle::Start() {
  auto* system = GetGameObject().GetComponent<engine::ParticleSystem>();
  if (!system) {
    engine::Log::Error("HeartParticle on \"" + GetGameObject().Name() +
                       "\" has no particle system");
    return;
  }
  system_ = engine::Ref<engine::ParticleSystem>(system);
  particleNum_ = std::min(particleNum_, kMaxParticles);
  // For 60 hearts: 60 / 100 + 1 = 1.6 s, at 61 / 1.6 = 38.125 hearts per second. The rate allows
  // for one heart more than wanted and maxParticles cuts it off.
  system->duration = static_cast<float>(particleNum_) / 100.0f + 1.0f;
  system->rateOverTime = static_cast<float>(particleNum_ + 1) / system->duration;
  system->maxParticles = std::max(particleNum_, 0);
  // A negative count becomes 0 here; cast directly to size_t it would ask for a huge buffer.
  buffer_.assign(static_cast<size_t>(std::max(particleNum_, 0)), engine::Particle{});
  system->Play();
  lastSounded_ = -1;
  sinceSound_ = 9999.0f;
  running_ = true;
  engine::Ref<engine::GameObject> self(GetGameObject());
  // The object's life is counted from Start, not from the last heart emitted.
  engine::rx::Timer(system->startLifetime)
      .Subscribe([self] {
        if (engine::GameObject* go = self.Get()) go->GetWorld().Destroy(*go);
      })
      .AddTo(*this);
}

void HeartParticle::Update() {
  engine::ParticleSystem* system = system_.Get();
  if (!running_ || !system || particleNum_ <= 0) return;
  sinceSound_ += GetWorld().GetTime().deltaTime;
  const int count = system->GetParticles(buffer_);
  const engine::Transform* attract = AttractPoint.Get();
  // The target in this object's local space, the space the positions are blended in; without an
  // AttractPoint the hearts gather at the object's own origin.
  const engine::Vector3 a =
      attract ? GetTransform().InverseTransformPoint(attract->Position()) : engine::Vector3::Zero();
  for (int i = 0; i < particleNum_ && i < count; ++i) {
    engine::Particle& p = buffer_[static_cast<size_t>(i)];
    if (p.remainingLifetime <= 0.0f) continue;
    if (i > lastSounded_) {
      if (sinceSound_ > 0.08f) {
        if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundHeart2", 0.5f);
        sinceSound_ = 0.0f;
      }
      // Marked even when the sound was held back, so a heart that came too soon stays silent for
      // good.
      lastSounded_ = i;
    }
    if (p.remainingLifetime > 3.0f) {
      const float s = p.velocity.Magnitude();
      if (s >= 1.0f) {
        // Each frame takes 20 % off the speed above 1, or 50 % for the first heart: speed 5 drops
        // to 4.2, or to 3.
        const int k = (particleNum_ - i) / particleNum_;  // 1 for the first heart only
        p.velocity = p.velocity * (1.0f - (s - 1.0f) / s * (0.3f * static_cast<float>(k) + 0.2f));
      }
    } else {
      // The share of the distance kept this frame: 1 at 3 s left, 0.5 at 1.75 s, 0 from 0.5 s on,
      // when the heart sits on the target. It applies to the already shortened distance, so the
      // pull builds up.
      const float t = engine::MathF::Clamp01((p.remainingLifetime - 0.5f) / 2.5f);
      p.position = a + (p.position - a) * t;
      p.velocity = p.velocity * 0.8f;
    }
  }
  system->SetParticles(buffer_, count);
}

}  // namespace game
