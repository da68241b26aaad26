#pragma once

#include "app/render/DrawList.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"

namespace app {

// Draws the effects as bright, soft shapes facing the screen: every live particle of every
// active particle system — hearts ("EffectHeart", the heart particles flying to a score),
// the coupling sparkle ("EffectConnect": twinkling stars), the clear confetti
// ("EffectClear": tumbling paper in many colours), a soft dot for anything else — and the
// UI layer's tap ripples (rings in their image's colour that grow with their object's
// scale and fade with its opacity) and replayed-finger markers (discs in their image's
// colour, a white dot in the middle). Particles in the scene go over it, sorted by
// depth, none nearer than the camera's near plane; those on a canvas, the ripples and the
// markers over the windows. A particle pops in when born and fades at the end of its life;
// on a canvas its size is its width in canvas units, in the scene a little more. Reads the
// world, never changes it.
class EffectDrawer {
 public:
  enum class Look { Heart, Sparkle, Confetti, Dot };

  // The look a particle system's sprite asks for.
  static Look LookOf(const engine::ParticleSystem& system);

  void Draw(engine::World& world, DrawList& list, float pixelScale) const;
};

}  // namespace app
