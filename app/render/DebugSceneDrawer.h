#pragma once

#include "app/render/Backdrop.h"
#include "app/render/CameraView.h"
#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/Renderer3D.h"
#include "app/render/ScenePalette.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"

namespace app {

// Draws what every scene has before the game's own drawers add to it: a sky, the ground
// plane, every active box collider as a shaded box in its object's name colour with a
// soft shadow (cars with a look and the stage's scenery excepted: their drawers draw
// those), the touches, and a line of Japanese text that exercises the font. Reads the
// world, never changes it.
class DebugSceneDrawer {
 public:
  static constexpr const char* kLabel = "きかんしゃ しゅっぱつ！";

  // The label is a font check for the demo; game scenes go without.
  bool showLabel = true;
  // The sky and ground colours: the stage's place sets them.
  Backdrop backdrop = Backdrop::Of(nullptr);

  // The haze the far ground melts into (the horizon's colour); the other world drawers
  // use it too.
  static Fog FogFor(const CameraView& view, engine::Color horizon = palette::kHorizon);

  // font and touches may be null: no text, no touch marks.
  void Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
            const engine::TouchDevice* touches) const;
};

}  // namespace app
