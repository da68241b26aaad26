#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ComponentType.h"

namespace game {

// Hearts flying out and gathering at a score display, one ringing sound per new heart
// at most every 0.08 s.
class HeartParticle : public engine::Component {
 public:
  static constexpr int kMaxParticles = 70;

  engine::Ref<engine::Transform> AttractPoint;
  int ParticleNum() const { return particleNum_; }
  void SetParticleNum(int n) { particleNum_ = n; }

  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "HeartParticle"; }
  static void Describe(engine::ComponentType<HeartParticle>& type);

 private:
  engine::Ref<engine::ParticleSystem> system_;
  std::vector<engine::Particle> buffer_;
  int particleNum_ = 60;
  int lastSounded_ = -1;
  float sinceSound_ = 9999.0f;
  bool running_ = false;
};

}  // namespace game
