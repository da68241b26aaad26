#pragma once

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "engine/core/World.h"

namespace app {

// Runs the world's immediate-mode GUI pass (engine::ImmediateGui) and draws its labels at
// the top-left corner of the screen, one row under the other, light text on a dark strip,
// over everything else.
class ImmediateGuiDrawer {
 public:
  static constexpr float kTextPixels = 22.0f;
  static constexpr float kMargin = 6.0f;

  // font may be null: the pass still runs, nothing is drawn.
  void Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font) const;
};

}  // namespace app
