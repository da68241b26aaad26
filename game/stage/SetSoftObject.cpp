/*
 * Mixes a timed wind and the strongest nearby rail wind into one noisy force on the spring bones.
 * Update changes WindForceX and railForceX, BoneForce combines them, and LateUpdate hands the
 * result on. Without a rail grid only the object's own wind acts.
 */
#include "game/stage/SetSoftObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/noise/PerlinNoise.h"

namespace game {

using engine::Vector3;

void SetSoftObject::Describe(engine::ComponentType<SetSoftObject>& type) {
  type.Field("WindForceX", &SetSoftObject::WindForceX)
      .Field("WindForceY", &SetSoftObject::WindForceY)
      .Field("WindForceZ", &SetSoftObject::WindForceZ)
      .Field("WindSpeed", &SetSoftObject::WindSpeed)
      .Field("noiseStrong", &SetSoftObject::noiseStrong)
      .Field("moreDynamic", &SetSoftObject::moreDynamic);
}

void SetSoftObject::Awake() {
  spring = engine::Ref<engine::SpringBoneSet>(GetComponent<engine::SpringBoneSet>());
  // Kept apart because Update overwrites WindForceX, while the goals of the swing must stay fixed.
  wfx = WindForceX;
}

void SetSoftObject::Start() {
  engine::GameObject* holder = GetWorld().FindWithTag(RailTilemap::kTag);
  RailTilemap* rail = holder ? holder->GetComponent<RailTilemap>() : nullptr;
  if (!rail) return;
  railTilemap = engine::Ref<RailTilemap>(rail);
  localLocation = rail->GetLocalLocation(GetTransform().Position());
}

void SetSoftObject::Update() {
  if (moreDynamic) {
    timer += GetWorld().GetTime().deltaTime;
    // The steps are per frame on purpose: the swing is slow out and quick back.
    if (timer < 3.0f) {
      // With wfx 0.03 this goal is 0.024, about three frames away; the next two, -0.024 and 0.03,
      // each lie within a single step.
      WindForceX = engine::MathF::MoveTowards(WindForceX, wfx * 0.8f, 0.002f);
    } else if (timer < 5.0f) {
      WindForceX = engine::MathF::MoveTowards(WindForceX, wfx * -0.8f, 0.05f);
    } else if (timer < kCycleSeconds) {
      WindForceX = engine::MathF::MoveTowards(WindForceX, wfx, 0.1f);
    } else {
      timer = 0.0f;
    }
  }

  // Cleared first, so that wind gone from the cells does not linger here.
  railForceX = 0.0f;
  const RailTilemap* rail = railTilemap.Get();
  if (!rail) return;
  for (const engine::Vector3Int& offset : checkDirections) {
    const float wind = rail->GetWind(localLocation + offset).x;
    // Compares sizes but keeps the sign: 0.2 and then -0.5 gives -0.5. On a tie the earlier cell
    // stays.
    if (std::fabs(wind) > std::fabs(railForceX)) railForceX = wind;
  }
}

Vector3 SetSoftObject::BoneForce() const {
  const float time = static_cast<float>(GetWorld().GetTime().time);
  const float s = engine::PerlinNoise::Noise(time * WindSpeed, 0.0f) * noiseStrong;
  // WindSpeed counts twice, in the pace of the noise and in the size of the force.
  return Vector3(s * (railForceX - WindForceX), s * WindForceY, -s * WindForceZ) * WindSpeed;
}

void SetSoftObject::LateUpdate() {
  engine::SpringBoneSet* bones = spring.Get();
  if (!bones) return;
  bones->SetExternalForce(BoneForce());
}

}  // namespace game
