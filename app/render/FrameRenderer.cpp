#include "app/render/FrameRenderer.h"

#include "app/render/FontLocator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"

namespace app {

FrameRenderer::FrameRenderer(std::unique_ptr<FontAtlas> font) : font_(std::move(font)) {}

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
  return std::make_unique<FrameRenderer>(std::move(*font));
}

const DrawList& FrameRenderer::Build(engine::World& world, int width, int height,
                                     float pixelScale) {
  list_.Reset(width, height);
  debug_.Draw(world, list_, pixelScale, font_.get(), touches_);
  if (const engine::Camera* camera = engine::Camera::Main()) {
    const CameraView view = CameraView::From(*camera, pixelScale);
    Renderer3D renderer(view, list_);
    renderer.SetFog(DebugSceneDrawer::FogFor(view));
    stage_.Draw(world, renderer);
    cars_.Draw(world, renderer);
  }
  list_.Sort();
  return list_;
}

engine::Status FrameRenderer::Render(engine::World& world, SdlBackend& backend, int width,
                                     int height, float pixelScale) {
  const DrawList& list = Build(world, width, height, pixelScale);
  if (font_ && font_->BakedCount() > 0) {
    if (auto uploaded = backend.SetTexture(kFontTexture, font_->Image()); !uploaded) {
      return uploaded;
    }
  }
  backend.Clear(engine::Color::White());
  return backend.Draw(list);
}

}  // namespace app
