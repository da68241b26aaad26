#pragma once

#include <memory>

#include "app/render/CarDrawer.h"
#include "app/render/DebugSceneDrawer.h"
#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/SdlBackend.h"
#include "app/render/StageDrawer.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"

namespace app {

// One frame of a world, from scene to pixels: the drawers fill the draw list (sky, ground
// and plain boxes; the rail stage; the cars), it is sorted back to front, the atlases are
// brought up to date and the backend draws it. Drawing reads the world, never changes it.
// Output pixels are the game's screen pixels times pixelScale (2 when supersampling).
class FrameRenderer {
 public:
  static constexpr TextureId kFontTexture = 1;

  // A null font draws no text.
  explicit FrameRenderer(std::unique_ptr<FontAtlas> font);
  // The system's Japanese font; without one, text is left out and the log says why.
  static std::unique_ptr<FrameRenderer> WithSystemFont();

  FontAtlas* Font() { return font_.get(); }
  // The desktop shows its touches; headless frames have none.
  void SetTouches(const engine::TouchDevice* touches) { touches_ = touches; }
  // The font check line of the demo; off for the game's scenes.
  void SetShowLabel(bool show) { debug_.showLabel = show; }

  const DrawList& Build(engine::World& world, int width, int height, float pixelScale);
  engine::Status Render(engine::World& world, SdlBackend& backend, int width, int height,
                        float pixelScale);

 private:
  std::unique_ptr<FontAtlas> font_;
  const engine::TouchDevice* touches_ = nullptr;
  DebugSceneDrawer debug_;
  StageDrawer stage_;
  CarDrawer cars_;
  DrawList list_;
};

}  // namespace app
