// The game in the browser: the content and the font come in the page's preloaded files,
// the frame loop runs on the page's animation frames, pictures go through WebGL, touches
// and the mouse into the touch device, sound through Web Audio.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameBoot.h"
#include "app/desktop/FramePacer.h"
#include "app/platform/web/FrameTimes.h"
#include "app/platform/web/IndexedDbMirror.h"
#include "app/platform/web/WebAudioBackend.h"
#include "app/platform/web/WebGlBackend.h"
#include "app/platform/web/WebTouchInput.h"
#include "app/render/FontAtlas.h"
#include "app/render/FrameRenderer.h"
#include "app/simulate/EventLog.h"
#include "app/simulate/SimulationTap.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Rect.h"
#include "engine/platform/Screen.h"
#include "engine/routine/BackgroundWork.h"
#include "engine/storage/MirroredStorage.h"
#include "engine/storage/Storage.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// Where the page's preloaded files are (app/platform/web/CMakeLists.txt).
constexpr const char* kContentDir = "/content";
constexpr const char* kFontFile = "/fonts/RailbookGothic.ttf";
// A frame runs when its due time is at most this near: animation frames come at the
// display's rate, slightly early or late.
constexpr double kFrameSlack = 0.004;

// The page's ?scene= parameter, or empty.
std::string SceneParameter() {
  return emscripten_run_script_string("new URLSearchParams(location.search).get('scene') || ''");
}

// ?events: the event log of `railbook simulate`, line by line into Module.railbookEvents,
// for the browser test to follow the game as the headless tests do.
bool EventsParameter() {
  return emscripten_run_script_int("new URLSearchParams(location.search).has('events') ? 1 : 0") !=
         0;
}

// The page's JavaScript, as written.
// clang-format off
// The safe area's insets in CSS pixels: left, top, right, bottom.
EM_JS(double, railbook_safe_inset, (int side), {
  if (!Module.railbookInsets) {
    const probe = document.createElement("div");
    probe.style.cssText = "position:fixed;visibility:hidden;" +
                          "padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
                          "env(safe-area-inset-bottom) env(safe-area-inset-left)";
    document.body.appendChild(probe);
    Module.railbookInsets = probe;
  }
  const style = getComputedStyle(Module.railbookInsets);
  const names = [ "paddingLeft", "paddingTop", "paddingRight", "paddingBottom" ];
  return parseFloat(style[names[side]]) || 0;
});
EM_JS(void, railbook_event, (const char* line, int size), {
  (Module.railbookEvents = Module.railbookEvents || []).push(UTF8ToString(line, size));
});
// clang-format on

class WebSession {
 public:
  WebSession(std::unique_ptr<engine::World> world, app::BootedGame booted,
             std::unique_ptr<app::FrameRenderer> frames, std::unique_ptr<app::WebGlBackend> gl)
      : world_(std::move(world)),
        booted_(std::move(booted)),
        frames_(std::move(frames)),
        gl_(std::move(gl)),
        input_(kCanvas, world_->Service<engine::TouchDevice>()) {
    frames_->InstallFonts(*world_);
    UpdateScreen();
  }

  engine::World& World() { return *world_; }
  app::FrameTimes& Times() { return times_; }

  void LogEvents() {
    events_ = std::make_unique<app::EventLog>(
        [](std::string_view line) { railbook_event(line.data(), static_cast<int>(line.size())); });
    tap_ = std::make_unique<app::SimulationTap>(*world_, *events_);
  }

  // One animation frame: a game frame when one is due.
  void Tick() {
    if (failed_) return;
    const double now = emscripten_get_now() / 1000.0;
    if (now + kFrameSlack < due_) return;
    const float delta = pacer_.BeginFrame(now, world_->GetTime().targetFrameRate);
    UpdateScreen();
    const double begun = emscripten_get_now();
    world_->Step(delta);
    const double stepped = emscripten_get_now();
    if (auto loaded = booted_.LoadStatus(); !loaded) return Fail(loaded.ErrorMessage());
    const engine::Screen& screen = world_->Service<engine::Screen>();
    if (auto drawn = frames_->Render(*world_, *gl_, screen.Width(), screen.Height(), 1.0f);
        !drawn) {
      return Fail(drawn.ErrorMessage());
    }
    times_.Add(stepped - begun, emscripten_get_now() - stepped);
    due_ = now + pacer_.WaitTime(emscripten_get_now() / 1000.0);
  }

 private:
  void Fail(const std::string& message) {
    failed_ = true;
    engine::Log::Error(message);
    emscripten_cancel_main_loop();
  }

  // The canvas takes the page's size at the device's pixel ratio; the game's screen is
  // the canvas.
  void UpdateScreen() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasWidth, &canvasHeight);
    if (canvasWidth != width || canvasHeight != height) {
      emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    engine::Screen& screen = world_->Service<engine::Screen>();
    if (screen.Width() != width || screen.Height() != height) screen.SetSize(width, height);
    const auto inset = [&](int side) {
      return static_cast<float>(railbook_safe_inset(side) * ratio);
    };
    const float left = inset(0), top = inset(1), right = inset(2), bottom = inset(3);
    screen.SetSafeArea(engine::Rect{left, bottom, std::max(0.0f, width - left - right),
                                    std::max(0.0f, height - top - bottom)});
  }

  std::unique_ptr<engine::World> world_;
  app::BootedGame booted_;
  std::unique_ptr<app::FrameRenderer> frames_;
  std::unique_ptr<app::WebGlBackend> gl_;
  app::WebTouchInput input_;
  std::unique_ptr<app::EventLog> events_;
  std::unique_ptr<app::SimulationTap> tap_;  // after events_: it writes there
  app::FramePacer pacer_;
  app::FrameTimes times_;
  double due_ = 0.0;
  bool failed_ = false;
};

std::unique_ptr<WebSession> session;

void Tick(void*) { session->Tick(); }

std::unique_ptr<app::FrameRenderer> MakeFrameRenderer() {
  auto font = app::FontAtlas::LoadFile(kFontFile, app::FrameRenderer::kFontTexture);
  if (!font) {
    engine::Log::Warning(font.ErrorMessage() + "; text is not drawn");
    return std::make_unique<app::FrameRenderer>(nullptr);
  }
  return std::make_unique<app::FrameRenderer>(std::shared_ptr<app::FontAtlas>(std::move(*font)));
}

}  // namespace

// For the browser test: where a world point is on the page, in CSS pixels from the
// canvas's top left; the frames stepped; the active scene's name.
extern "C" {
EMSCRIPTEN_KEEPALIVE float railbook_page_x(float x, float y, float z) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!session || !camera) return -1.0f;
  return camera->WorldToScreenPoint({x, y, z}).x /
         static_cast<float>(emscripten_get_device_pixel_ratio());
}

EMSCRIPTEN_KEEPALIVE float railbook_page_y(float x, float y, float z) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!session || !camera) return -1.0f;
  const float height = static_cast<float>(session->World().Service<engine::Screen>().Height());
  return (height - camera->WorldToScreenPoint({x, y, z}).y) /
         static_cast<float>(emscripten_get_device_pixel_ratio());
}

// The browser bench: frame times from now on; what they were since.
EMSCRIPTEN_KEEPALIVE void railbook_times_begin() {
  if (session) session->Times().Begin(emscripten_get_now());
}

EMSCRIPTEN_KEEPALIVE const char* railbook_times_report() {
  static std::string report;
  report = session ? session->Times().Report(emscripten_get_now()) : std::string("{}");
  return report.c_str();
}

EMSCRIPTEN_KEEPALIVE double railbook_frame() {
  return session ? static_cast<double>(session->World().GetTime().frameCount) : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* railbook_active_scene() {
  static std::string name;
  name = session ? session->World().ActiveScene().Name() : std::string();
  return name.c_str();
}
}

// The page's console shows the log at its levels (a browser test fails on errors).
void LogToConsole(engine::LogLevel level, std::string_view message) {
  const int flags = EM_LOG_CONSOLE | (level == engine::LogLevel::Error     ? EM_LOG_ERROR
                                      : level == engine::LogLevel::Warning ? EM_LOG_WARN
                                                                           : 0);
  emscripten_log(flags, "%.*s", static_cast<int>(message.size()), message.data());
}

int main() {
  engine::Log::SetSink(LogToConsole);
  auto world = std::make_unique<engine::World>();
  // The page never stalls a frame for background work; results arrive when ready.
  world->Service<engine::BackgroundWork>().SetWaitsForWork(false);
  engine::Storage::Install(std::make_shared<engine::MirroredStorage>(
      app::IndexedDbMirror::LoadedEntries(), std::make_unique<app::IndexedDbMirror>()));
  app::BootOptions options;
  options.contentDir = kContentDir;
  options.scene = SceneParameter();
  auto booted = app::BootGame(*world, options);
  if (!booted) {
    engine::Log::Error(booted.ErrorMessage());
    return 1;
  }

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_TRUE;
  attributes.majorVersion = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    engine::Log::Error("this browser cannot draw with WebGL");
    return 1;
  }
  auto gl = app::WebGlBackend::Create();
  if (!gl) {
    engine::Log::Error(gl.ErrorMessage());
    return 1;
  }
  world->Service<engine::AudioSystem>().SetBackend(std::make_unique<app::WebAudioBackend>());

  session = std::make_unique<WebSession>(std::move(world), std::move(*booted), MakeFrameRenderer(),
                                         std::move(*gl));
  if (EventsParameter()) session->LogEvents();
  emscripten_set_main_loop_arg(Tick, nullptr, 0, false);
  return 0;
}
