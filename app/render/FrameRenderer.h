#pragma once

#include <memory>
#include <string>

#include "app/render/CarDrawer.h"
#include "app/render/DebugSceneDrawer.h"
#include "app/render/DrawBackend.h"
#include "app/render/DrawList.h"
#include "app/render/EffectDrawer.h"
#include "app/render/FontAtlas.h"
#include "app/render/ImmediateGuiDrawer.h"
#include "app/render/PlaceDrawer.h"
#include "app/render/SceneryDrawer.h"
#include "app/render/SpriteDrawer.h"
#include "app/render/StageDrawer.h"
#include "app/render/TextureLibrary.h"
#include "app/render/UiDrawer.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"

namespace app {

// One frame of a world, from scene to pixels: the drawers fill the draw list (sky, ground
// and plain boxes; the rail stage; its scenery and sprites; the cars; the effects; the
// canvases and the fade; the immediate-mode labels), it
// is sorted back to front, the atlases are brought up to date and the backend draws it.
// Drawing reads the world, never changes it. Output pixels are the game's screen pixels
// times pixelScale (2 when supersampling).
class FrameRenderer {
 public:
  static constexpr TextureId kFontTexture = 1;

  // A null font draws no text.
  explicit FrameRenderer(std::shared_ptr<FontAtlas> font);
  // The system's Japanese font; without one, text is left out and the log says why.
  static std::unique_ptr<FrameRenderer> WithSystemFont();

  FontAtlas* Font() { return font_.get(); }
  // Makes the world's texts measure with this renderer's font (the default UI font), so
  // the UI lays text out as it is drawn. Programs call it before the first frame; without
  // a font the world keeps its fixed stand-in.
  void InstallFonts(engine::World& world) const;
  // The desktop shows its touches (unless the game's UI layer shows ripples for them);
  // headless frames have none.
  void SetTouches(const engine::TouchDevice* touches) { touches_ = touches; }
  // The font check line of the demo; off for the game's scenes.
  void SetShowLabel(bool show) { debug_.showLabel = show; }
  // Off: the world's shapes out of view are built too (the picture stays the same).
  void SetCulling(bool cull) { culling_ = cull; }
  // Draws every stage in this place of the content's places, by name or by story number
  // (empty: each its own), so one stage can be seen in every place.
  void SetPlaceOverride(std::string nameOrStory) { placeOverride_ = std::move(nameOrStory); }
  // Whether the last frame found its place: a bad places file, or a scene or override
  // naming a place that is not listed, fails here (and Render with it).
  const engine::Status& PlaceStatus() const { return placeStatus_; }

  const DrawList& Build(engine::World& world, int width, int height, float pixelScale);
  engine::Status Render(engine::World& world, DrawBackend& backend, int width, int height,
                        float pixelScale);

 private:
  std::shared_ptr<FontAtlas> font_;
  const game::Place* ChoosePlace(engine::World& world);

  const engine::TouchDevice* touches_ = nullptr;
  bool culling_ = true;
  std::string placeOverride_;
  engine::Status placeStatus_ = engine::Done{};
  DebugSceneDrawer debug_;
  StageDrawer stage_;
  PlaceDrawer place_;
  SceneryDrawer scenery_;
  SpriteDrawer sprites_;
  CarDrawer cars_;
  EffectDrawer effects_;
  UiDrawer ui_;
  ImmediateGuiDrawer gui_;
  TextureLibrary textures_;
  DrawList list_;
};

}  // namespace app
