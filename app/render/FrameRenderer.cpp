/*
 * Builds a frame's draw list from a world and passes it to a backend. Build empties the list,
 * chooses the place, runs the drawers over that same list and sorts it. Render calls Build first
 * and uploads textures afterwards, because glyphs are baked while the drawers run. The list
 * belongs to the renderer and is reused, so the reference Build returns holds one frame only until
 * the next call.
 */
#include "app/render/FrameRenderer.h"

#include "app/render/AtlasFontMetrics.h"
#include "app/render/FontLocator.h"
#include "app/render/UiSystemParts.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/ui/UiFonts.h"
#include "game/scenery/PlaceLibrary.h"

namespace app {

FrameRenderer::FrameRenderer(std::shared_ptr<FontAtlas> font) : font_(std::move(font)) {}

std::unique_ptr<FrameRenderer> FrameRenderer::WithSystemFont() {
  auto path = FindJapaneseFont();
  if (!path) {
    engine::Log::Warning(path.ErrorMessage() + "; text is not drawn");
    return std::make_unique<FrameRenderer>(nullptr);
  }
  auto font = FontAtlas::LoadFile(*path, kFontTexture);
  if (!font) {
    engine::Log::Warning(font.ErrorMessage() + "; text is not drawn");
    return std::make_unique<FrameRenderer>(nullptr);
  }
  return std::make_unique<FrameRenderer>(std::shared_ptr<FontAtlas>(std::move(*font)));
}

void FrameRenderer::InstallFonts(engine::World& world) const {
  if (!font_) return;
  world.Service<engine::UiFonts>().SetDefault(std::make_shared<AtlasFontMetrics>(font_));
}

const DrawList& FrameRenderer::Build(engine::World& world, int width, int height,
                                     float pixelScale) {
  list_.Reset(width, height);
  // Null when no place was found; the frame is still built, without the place's scenery.
  const game::Place* place = ChoosePlace(world);
  const Backdrop backdrop = Backdrop::Of(place);
  debug_.backdrop = backdrop;
  stage_.ground = backdrop.ground;
  stage_.bed = backdrop.bed;
  // The game's UI layer answers touches with its own ripples; plain scenes get the marks.
  const bool ripples = UiSystemParts::Find(world).layer != nullptr;
  debug_.Draw(world, list_, pixelScale, font_.get(), ripples ? nullptr : touches_);
  // Without a main camera the 3D drawers and sprites are skipped, while the backdrop, effects and
  // UI calls still run.
  if (const engine::Camera* camera = engine::Camera::Main()) {
    const CameraView view = CameraView::From(*camera, pixelScale);
    const Fog fog = DebugSceneDrawer::FogFor(view, backdrop.horizon);
    if (place) {
      // In the place's own light, apart from the rails and cars.
      Renderer3D scenery(view, list_);
      scenery.SetFog(fog);
      scenery.SetCulling(culling_);
      place_.Draw(world, *place, view, scenery);
    }
    Renderer3D renderer(view, list_);
    renderer.SetFog(fog);
    renderer.SetCulling(culling_);
    stage_.Draw(world, renderer);
    scenery_.Draw(world, renderer);
    sprites_.Draw(world, view, fog, list_, &textures_);
    cars_.Draw(world, renderer);
  }
  effects_.Draw(world, list_, pixelScale);
  ui_.Draw(world, list_, pixelScale, font_.get(), &textures_);
  gui_.Draw(world, list_, pixelScale, font_.get());
  list_.Sort();
  return list_;
}

const game::Place* FrameRenderer::ChoosePlace(engine::World& world) {
  auto& places = world.Service<game::PlaceLibrary>();
  auto chosen = placeOverride_.empty() ? places.ForActiveScene() : places.Chosen(placeOverride_);
  if (!chosen) {
    placeStatus_ = engine::Fail(chosen.ErrorMessage());
    return nullptr;
  }
  // Set anew on each build, so an earlier failure clears once a place is found.
  placeStatus_ = engine::Done{};
  return *chosen;
}

engine::Status FrameRenderer::Render(engine::World& world, DrawBackend& backend, int width,
                                     int height, float pixelScale) {
  const DrawList& list = Build(world, width, height, pixelScale);
  // Returns before any upload or drawing, so the backend is not touched when the place is bad.
  if (!placeStatus_) return placeStatus_;
  // The count is read after Build so that glyphs baked for this very frame are included; with none
  // baked there is no atlas to send.
  if (font_ && font_->BakedCount() > 0) {
    if (auto uploaded = backend.SetTexture(kFontTexture, font_->Image()); !uploaded) {
      return uploaded;
    }
  }
  for (const TextureLibrary::Loaded& picture : textures_.Images()) {
    // The first failed upload ends the frame undrawn.
    if (auto uploaded = backend.SetTexture(picture.id, picture.image); !uploaded) return uploaded;
  }
  return backend.DrawOver(list, engine::Color::White());
}

}  // namespace app
