/*
 * Steps a scene to the wanted frame without a window, draws that frame offscreen and writes it as
 * PNG. ReadScreenshotArguments turns the command line's strings into a request, and TakeScreenshot
 * checks it before going one of two ways. Without a touch script it boots and steps a world of its
 * own; with one it leaves booting and stepping to RunSimulation and draws from a callback. Both
 * ways use the same renderer settings and the same drawing call.
 */
#include "app/commands/ScreenshotCommand.h"

#include "app/commands/CommandArguments.h"
#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
#include "app/render/PngWriter.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/FrameLimit.h"
#include "app/simulate/Simulation.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"

namespace app {
namespace {

// The frames played by a touch script, as `railbook simulate` plays them; the picture is
// taken right after frame `request.frame`.
engine::Status TakeScreenshotWithTouches(const ScreenshotRequest& request) {
  // The drawing happens in the after-frame callback, and with 0 frames there would be no frame to
  // call it after.
  if (request.frame < 1) return engine::Fail("--touches needs --frame 1 or more");
  SimulationOptions run;
  run.scene = request.boot.scene;
  run.contentRoot = request.boot.contentDir;
  run.dataDir = request.boot.dataDir;
  run.size = request.size;
  run.frames = request.frame;
  run.script = request.touches;
  run.listen = false;
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  // RunSimulation does the booting on this way, so the demo scene is told by its name;
  // TakeScreenshot reads the same fact from the boot result.
  renderer->SetShowLabel(request.boot.scene == kDemoSceneName);
  renderer->SetPlaceOverride(request.place);
  run.prepare = [&renderer](engine::World& world) { renderer->InstallFonts(world); };
  // The two layers tell two failures apart: an empty optional means the wanted frame was never
  // reached, and a filled one holds either the picture or the drawing error.
  std::optional<engine::Result<RgbaImage>> image;
  run.afterFrame = [&](engine::World& world, int frame) {
    if (frame != request.frame) return;
    // The world is only within reach inside the callbacks, so the picture is drawn here and kept
    // for writing after the run.
    image = RenderOffscreen(world, *renderer, request.size.x, request.size.y, request.supersample);
  };
  // The run needs an event log, but a screenshot has no use for the records, so this one drops
  // them.
  EventLog log([](std::string_view) {});
  if (auto ran = RunSimulation(run, log); !ran) return engine::Fail(ran.ErrorMessage());
  if (!image) {
    return engine::Fail("the touch script ended before frame " + std::to_string(request.frame));
  }
  if (!*image) return engine::Fail(image->ErrorMessage());
  return WritePng(request.output, **image);
}

}  // namespace

engine::Result<ScreenshotRequest> ReadScreenshotArguments(const ScreenshotArguments& arguments) {
  ScreenshotRequest request;
  const auto& given = arguments.positional;
  if (given.empty() || given.size() > 2) return engine::Fail("expected [SCENE] OUT.png");
  request.boot.scene = arguments.scene;
  if (given.size() == 2) {
    // Naming the same scene both ways is accepted; "--scene A" together with "B OUT.png" is
    // refused.
    if (!arguments.scene.empty() && arguments.scene != given[0]) {
      return engine::Fail("two scenes given ('" + given[0] + "' and '" + arguments.scene +
                          "'); give one");
    }
    request.boot.scene = given[0];
  }
  // The last argument is the output in both forms: "OUT.png" alone, or "SCENE OUT.png".
  request.output = given.back();
  request.boot.contentDir = arguments.contentDir;
  request.boot.dataDir = arguments.dataDir;
  // An option not given keeps the request's default, here 1280x720, and frame 1 further down.
  if (!arguments.size.empty()) {
    auto size = ReadSizeOption(arguments.size);
    if (!size) return engine::Fail(size.ErrorMessage());
    request.size = *size;
  }
  if (!arguments.frame.empty()) {
    auto frame = ReadWholeNumber(arguments.frame, "--frame", 0, kMaxRunFrames);
    if (!frame) return engine::Fail(frame.ErrorMessage());
    request.frame = *frame;
  }
  request.touches = arguments.touches;
  request.place = arguments.place;
  return request;
}

engine::Status TakeScreenshot(const ScreenshotRequest& request) {
  if (request.output.empty()) return engine::Fail("no output file given");
  // Refused before the picture is made, not after.
  if (auto writable = engine::CheckWritableFile(request.output); !writable) return writable;
  // The command line's frame was range-checked when it was read; this covers requests that are
  // filled in by code.
  if (request.frame < 0 || request.frame > kMaxRunFrames) {
    return engine::Fail("frame " + std::to_string(request.frame) + " is not between 0 and " +
                        std::to_string(kMaxRunFrames));
  }
  auto dataDir = request.boot.dataDir.empty()
                     ? engine::DataDirectory::Locate()
                     : engine::Result<std::filesystem::path>(request.boot.dataDir);
  // A data directory that cannot be located is no error at this point; the preferences path is
  // just left empty.
  const std::filesystem::path prefs =
      dataDir ? *dataDir / engine::Preferences::kFileName : std::filesystem::path();
  if (auto distinct = CheckOutputIsNoInput(
          "OUT.png", request.output,
          {{"--touches", request.touches}, {"the data directory's preferences", prefs}});
      !distinct) {
    return distinct;
  }
  if (!request.touches.empty()) return TakeScreenshotWithTouches(request);
  engine::World world;
  // Before the first frame: the rail grid measures the screen when its scene starts.
  world.Service<engine::Screen>().SetSize(request.size.x, request.size.y);
  auto booted = BootGame(world, request.boot);
  if (!booted) return engine::Fail(booted.ErrorMessage());
  // Before the first frame, so texts measure with the font they are drawn with.
  std::unique_ptr<FrameRenderer> renderer = FrameRenderer::WithSystemFont();
  renderer->InstallFonts(world);
  renderer->SetShowLabel(booted->demo);
  renderer->SetPlaceOverride(request.place);
  for (int i = 0; i < request.frame; ++i) {
    world.Step();
    // Looking after each step ends the run at the first failed load instead of drawing a broken
    // scene. With frame 0 the loop does not run at all.
    if (auto loaded = booted->LoadStatus(); !loaded) return loaded;
  }

  auto image =
      RenderOffscreen(world, *renderer, request.size.x, request.size.y, request.supersample);
  if (!image) return engine::Fail(image.ErrorMessage());
  return WritePng(request.output, *image);
}

int RunScreenshotCommand(const ScreenshotRequest& request) {
  if (auto written = TakeScreenshot(request); !written) {
    return FailCommand("screenshot", written.ErrorMessage());
  }
  return 0;
}

}  // namespace app
