#include "app/commands/ScreenshotCommand.h"

#include <iostream>

#include "app/render/FrameRenderer.h"
#include "app/render/OffscreenRenderer.h"
#include "app/render/PngWriter.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace app {
namespace {

constexpr int kMaxFrames = 1'000'000;

}  // namespace

engine::Status TakeScreenshot(const ScreenshotRequest& request) {
  if (request.output.empty()) return engine::Fail("no output file given");
  if (request.frame < 0 || request.frame > kMaxFrames) {
    return engine::Fail("frame " + std::to_string(request.frame) + " is not between 0 and " +
                        std::to_string(kMaxFrames));
  }
  engine::World world;
  // Before the first frame: the rail grid measures the screen when its scene starts.
  world.Service<engine::Screen>().SetSize(request.size.x, request.size.y);
  auto booted = BootGame(world, request.boot);
  if (!booted) return engine::Fail(booted.ErrorMessage());
  // Before the first frame, so texts measure with the font they are drawn with.
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  renderer->InstallFonts(world);
  renderer->SetShowLabel(booted->demo);
  for (int i = 0; i < request.frame; ++i) {
    world.Step();
    if (auto loaded = booted->LoadStatus(); !loaded) return loaded;
  }

  auto image =
      RenderOffscreen(world, *renderer, request.size.x, request.size.y, request.supersample);
  if (!image) return engine::Fail(image.ErrorMessage());
  return WritePng(request.output, *image);
}

int RunScreenshotCommand(const ScreenshotRequest& request) {
  if (auto written = TakeScreenshot(request); !written) {
    std::cerr << "railbook screenshot: " << written.ErrorMessage() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
