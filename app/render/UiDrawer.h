#pragma once

#include <vector>

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/TextureLibrary.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace app {

// Draws every active canvas over the scene, in screen space: root canvases in the order
// the UI stacks them (camera canvases under overlays, then by sorting order, then by
// creation), each in hierarchy order. A graphic sits in its RectTransform's rectangle
// (through the canvas's camera, or in screen pixels for an overlay); its colour carries
// its selectable's tint and the canvas groups above it. Images show their picture, or a
// soft rounded card in their colour; buttons stand on a darker lip and sink into it
// while pressed; texts show their laid-out glyphs up to their visible character count;
// speech balloons get their tail and tap-on arrow (BalloonDrawer); drop-downs an arrow
// and, while open, their list over every canvas (DropdownDrawer).
// The UI system's fade panel is drawn over everything, covering the screen. Reads the
// world, never changes it.
class UiDrawer {
 public:
  // font may be null (no text), textures too (pictures draw as their colour).
  void Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
            TextureLibrary* textures) const;

  // Active root canvases, bottom first.
  static std::vector<const engine::Canvas*> CanvasesInDrawingOrder(const engine::World& world);
};

}  // namespace app
