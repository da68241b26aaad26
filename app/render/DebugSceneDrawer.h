#pragma once

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"

namespace app {

// Draws what the engine can show before the game's own drawers exist: a sky, the ground
// plane, every active box collider as a shaded box in its object's name colour with a
// soft shadow, the touches, and a line of Japanese text that exercises the font. Reads
// the world, never changes it.
class DebugSceneDrawer {
 public:
  static constexpr const char* kLabel = "きかんしゃ 汽車 しゅっぱつ！";

  // font and touches may be null: no text, no touch marks.
  void Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
            const engine::TouchDevice* touches) const;
};

}  // namespace app
