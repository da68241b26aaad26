/*
 * Plays the game in a window: boots a world, asks SDL for a window and a renderer, then loops
 * until the player quits or something fails. RunWindow does the setup in order and hands the
 * window, renderer and booted game to DesktopSession, whose Run repeats events, screen size, world
 * step, drawing and waiting. Mouse, touch and key events become state in the world's services,
 * which the next step can read. Teardown rests on declaration order: the world is made first, so
 * it outlives the session, the audio backend and SDL itself.
 */
#include "app/platform/sdl/DesktopApp.h"

#include "app/platform/sdl/SdlMixerBackend.h"
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/desktop/DevelopTools.h"
#include "app/desktop/FingerSlots.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/WindowCoordinates.h"
#include "app/platform/sdl/SdlBackend.h"
#include "app/platform/sdl/SdlHandles.h"
#include "app/platform/sdl/SdlScreenSleep.h"
#include "app/render/FrameRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchDevice.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/routine/BackgroundWork.h"

namespace app {
namespace {

constexpr int kSupersample = 2;  // window frames are drawn twice as large and filtered down

// One line for the log: which renderer draws the window, and whether the GPU does.
std::string DescribeRenderer(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(&renderer, &info) != 0) {
    return std::string("drawing with an unknown renderer: ") + SDL_GetError();
  }
  const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  return std::string("drawing with SDL's ") + (info.name ? info.name : "unnamed") + " renderer (" +
         (accelerated ? "accelerated" : "software, slower") + ")";
}

// A variable set to an empty string counts as not set.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The keys the game reads, by their place on the keyboard (A and D wherever the layout
// puts those letters).
std::optional<engine::KeyCode> GameKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LEFT:
      return engine::KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return engine::KeyCode::RightArrow;
    case SDL_SCANCODE_A:
      return engine::KeyCode::A;
    case SDL_SCANCODE_D:
      return engine::KeyCode::D;
    default:
      return std::nullopt;
  }
}

// Seconds as a double from SDL's high-resolution counter. The starting point is arbitrary, so a
// single value means nothing and the pacer has to work with differences.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// The SDL side of the window program; the world knows nothing of it.
class DesktopSession {
 public:
  // Members are initialised in the order they are declared, so renderer_ already holds the
  // renderer when backend_ is built from it.
  DesktopSession(SdlWindowPtr window, SdlRendererPtr renderer, engine::World& world,
                 BootedGame booted)
      : window_(std::move(window)),
        renderer_(std::move(renderer)),
        backend_(std::make_unique<SdlBackend>(*renderer_)),
        world_(world),
        booted_(std::move(booted)),
        frames_(FrameRenderer::WithSystemFont()) {
    // A failed query leaves info all zero, which below means no supersampling and the 4096 limit.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    // Both flags are needed: the double-size picture is drawn into a texture, and four times the
    // pixels would be too slow in software.
    canSupersample_ =
        (info.flags & SDL_RENDERER_ACCELERATED) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // One limit is compared with both sides of the target, so the smaller one counts. A renderer
    // that reports 0 gives no limit, and 4096 stands in.
    maxTexture_ = info.max_texture_width > 0 && info.max_texture_height > 0
                      ? std::min(info.max_texture_width, info.max_texture_height)
                      : 4096;
    frames_->SetTouches(&world_.Service<engine::TouchDevice>());
    frames_->InstallFonts(world_);
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      world_.Service<engine::Screen>().SetDisplaySize(mode.w, mode.h);
    }
    // SDL turns the screensaver off for every window; the game decides instead.
    world_.Service<engine::Screen>().SetSleepControl(std::make_unique<SdlScreenSleep>());
    // Before the first frame: the rail grid measures the screen when its scene starts.
    UpdateScreenSize();
    frames_->SetShowLabel(booted_.demo);
  }

  ~DesktopSession() {
    // The world outlives SDL: its last scene restores the setting after the window is gone.
    world_.Service<engine::Screen>().SetSleepControl(nullptr);
    // target_ and backend_ hold textures of renderer_, and destroying an SDL renderer frees its
    // textures, so both must go first. The members left are then destroyed in reverse order of
    // declaration, the renderer before its window.
    target_.reset();
    backend_.reset();  // textures before their renderer
  }

  // One pass is one frame. Returns 0 after a quit and 1 when the scene fails to load or a frame
  // cannot be drawn, with the reason on stderr.
  int Run() {
    while (!quit_) {
      const float delta = pacer_.BeginFrame(Now(), world_.GetTime().targetFrameRate);
      PollEvents();
      // Leaves before the world is stepped or drawn once more.
      if (quit_) break;
      // After the events, which may have resized the window, and before the step, so the game's
      // code sees the size that DrawFrame is about to use.
      UpdateScreenSize();
      world_.Step(delta);
      // Asked after each step and before drawing, so the frame of a scene that failed to load is
      // not shown.
      if (auto loaded = booted_.LoadStatus(); !loaded) {
        std::cerr << "railbook: " << loaded.ErrorMessage() << "\n";
        return 1;
      }
      if (auto drawn = DrawFrame(); !drawn) {
        std::cerr << "railbook: " << drawn.ErrorMessage() << "\n";
        return 1;
      }
      const double wait = pacer_.WaitTime(Now());
      // The wait is in seconds and SDL_Delay takes whole milliseconds: 0.0105 s becomes 10 ms, so
      // the cast may end the wait up to a millisecond early.
      if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
  }

 private:
  // At least 1x1, even when SDL reports 0 or the query fails, so that texture sizes and scaling
  // have no zero side.
  engine::Vector2Int DrawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  engine::Vector2Int WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return {w, h};
  }

  // The game's screen is the drawable, whatever the window did since the last frame.
  void UpdateScreenSize() {
    const engine::Vector2Int size = DrawableSize();
    engine::Screen& screen = world_.Service<engine::Screen>();
    // SetSize is called on a real change, not on each frame.
    if (screen.Width() != size.x || screen.Height() != size.y) screen.SetSize(size.x, size.y);
  }

  // Empties SDL's queue, so a step sees all input that has arrived. The mouse and each touch claim
  // a finger number from slots_, and that number is what the touch device is told about.
  void PollEvents() {
    engine::TouchDevice& touches = world_.Service<engine::TouchDevice>();
    engine::Keyboard& keys = world_.Service<engine::Keyboard>();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          // Sets the flag and goes on with the queue; Run checks it once the queue is empty.
          quit_ = true;
          break;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
          // Holding the key sends repeats, which without this check would flip the window back and
          // forth.
          if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
          if (kDevelopBuild && event.key.keysym.sym == SDLK_F12 && !event.key.repeat) {
            if (auto opened = OpenDevelopScene(world_); !opened) {
              engine::Log::Warning("F12: " + opened.ErrorMessage());
            }
          }
          // Shortcuts above go by the key's symbol, which follows the layout; game keys go by
          // scancode, which does not.
          if (auto key = GameKey(event.key.keysym.scancode)) keys.SetKey(*key, true);
          break;
        case SDL_KEYUP:
          if (auto key = GameKey(event.key.keysym.scancode)) keys.SetKey(*key, false);
          break;
        case SDL_WINDOWEVENT:
          // A lost window drops its fingers: a drag must not stay stuck on.
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Both sides must let go: slots_ forgets who owned the fingers, and the world sees
            // them lifted. Keys are released too, because their key-up events may go to another
            // window.
            for (int finger : slots_.ReleaseAll()) touches.Release(finger);
            keys.ReleaseAll();
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          // SDL_TOUCH_MOUSEID marks mouse events that SDL makes up from touches. Taking them would
          // press a second finger for one touch.
          if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
          // Without a finger number to give out, the press is dropped.
          if (auto finger = slots_.Press(FingerOwner::Mouse())) {
            touches.Press(*finger, MousePoint(event.button.x, event.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          if (event.motion.which == SDL_TOUCH_MOUSEID) break;
          // Moves a finger that the left button has already pressed; plain hovering has none to
          // find.
          if (auto finger = slots_.Find(FingerOwner::Mouse())) {
            touches.MoveTo(*finger, MousePoint(event.motion.x, event.motion.y));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
          if (auto finger = slots_.Release(FingerOwner::Mouse())) {
            // Moved first, so the finger lifts where the button came up, even if no motion event
            // reported that place.
            touches.MoveTo(*finger, MousePoint(event.button.x, event.button.y));
            touches.Release(*finger);
          }
          break;
        case SDL_FINGERDOWN: {
          // Device and finger id together name the owner, so equal finger ids on two touch devices
          // stay apart.
          const auto owner = FingerOwner::Touch(event.tfinger.touchId, event.tfinger.fingerId);
          if (auto finger = slots_.Press(owner)) {
            touches.Press(*finger, TouchToScreen(event.tfinger.x, event.tfinger.y, DrawableSize()));
          }
          break;
        }
        case SDL_FINGERMOTION: {
          const auto owner = FingerOwner::Touch(event.tfinger.touchId, event.tfinger.fingerId);
          if (auto finger = slots_.Find(owner)) {
            touches.MoveTo(*finger,
                           TouchToScreen(event.tfinger.x, event.tfinger.y, DrawableSize()));
          }
          break;
        }
        case SDL_FINGERUP: {
          const auto owner = FingerOwner::Touch(event.tfinger.touchId, event.tfinger.fingerId);
          if (auto finger = slots_.Release(owner)) {
            touches.MoveTo(*finger,
                           TouchToScreen(event.tfinger.x, event.tfinger.y, DrawableSize()));
            touches.Release(*finger);
          }
          break;
        }
        default:
          break;
      }
    }
  }

  engine::Vector2 MousePoint(int x, int y) const {
    // Both sizes are asked for at each event, since the window may have changed earlier in the
    // same queue.
    return MouseToScreen(x, y, WindowSize(), DrawableSize());
  }

  void ToggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of plain fullscreen, so either kind counts as
    // full. The new size needs no handling here: UpdateScreenSize picks it up.
    const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  // Draws and presents one frame, through a double-size texture when that fits. With a limit of
  // 4096, a 1280x720 drawable is drawn at 2560x1440; a 2560x1440 one would need 5120 across and is
  // drawn directly at scale 1. On failure nothing is presented.
  engine::Status DrawFrame() {
    const engine::Vector2Int size = DrawableSize();
    const bool supersample = canSupersample_ && size.x * kSupersample <= maxTexture_ &&
                             size.y * kSupersample <= maxTexture_;
    if (!supersample) {
      SDL_SetRenderTarget(renderer_.get(), nullptr);
      if (auto drawn = frames_->Render(world_, *backend_, size.x, size.y, 1.0f); !drawn) {
        return drawn;
      }
      SDL_RenderPresent(renderer_.get());
      return engine::Done{};
    }
    const engine::Vector2Int big{size.x * kSupersample, size.y * kSupersample};
    // The texture is kept between frames and made anew when the drawable's size changes.
    if (!target_ || targetSize_.x != big.x || targetSize_.y != big.y) {
      target_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA8888,
                                      SDL_TEXTUREACCESS_TARGET, big.x, big.y));
      if (!target_) {
        engine::Log::Warning(std::string("no supersampling: ") + SDL_GetError());
        // Must be cleared before the call below: with it false, the second DrawFrame takes the
        // direct path and cannot come back here.
        canSupersample_ = false;
        return DrawFrame();
      }
      SDL_SetTextureScaleMode(target_.get(), SDL_ScaleModeLinear);
      targetSize_ = big;
    }
    SDL_SetRenderTarget(renderer_.get(), target_.get());
    auto drawn = frames_->Render(world_, *backend_, big.x, big.y, static_cast<float>(kSupersample));
    // Back to the window before the result is looked at, so a failed frame does not leave the
    // texture as target; the copy below also needs the window as its destination.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    if (!drawn) return drawn;
    // Halving with linear filtering averages each 2x2 block: smooth edges.
    SDL_RenderCopy(renderer_.get(), target_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    return engine::Done{};
  }

  // The order of these members matters: the backend and the texture depend on the renderer, and
  // the renderer on the window.
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  std::unique_ptr<SdlBackend> backend_;
  SdlTexturePtr target_;
  // The size target_ was made with; it has a meaning only while target_ is set.
  engine::Vector2Int targetSize_;
  bool canSupersample_ = false;
  int maxTexture_ = 4096;
  engine::World& world_;
  BootedGame booted_;
  std::unique_ptr<FrameRenderer> frames_;
  FingerSlots slots_;
  FramePacer pacer_;
  bool quit_ = false;
};

}  // namespace

// Without a line break at the end; callers add it.
std::string NoDisplayMessage(const std::string& reason) {
  return "railbook: no display here (" + reason +
         "); run `railbook simulate` to play without a window.";
}

std::optional<std::string> MissingDisplayReason() {
#if defined(__linux__)
  // A chosen SDL_VIDEODRIVER is enough to let SDL try, even with no display named. With DISPLAY
  // set to ":0" there is likewise no reason to stop.
  if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
#endif
  return std::nullopt;
}

int RunWindow(const WindowOptions& options) {
  // Declared first and so destroyed last: the session and the cleanup structs below still use the
  // world in their destructors.
  engine::World world;
  // The window never stalls a frame for background work; results arrive when ready.
  world.Service<engine::BackgroundWork>().SetWaitsForWork(false);
  auto booted = BootGame(world, options.boot);
  if (!booted) {
    std::cerr << "railbook: " << booted.ErrorMessage() << "\n";
    return 1;
  }
  if (kDevelopBuild) ShowFrameRate();
  if (auto reason = MissingDisplayReason()) {
    std::cout << NoDisplayMessage(*reason) << "\n";
    return 0;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cout << NoDisplayMessage(SDL_GetError()) << "\n";
    return 0;
  }
  // Runs SDL_Quit on each return from here on. It is declared before the window, the renderer and
  // the session, so it runs after they are gone.
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } quitAtEnd;
  // SDL gives null when no driver is active, and a string_view must not be built from null.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // These drivers start without error but show nothing, so they are treated like a missing
  // display.
  if (driver == "dummy" || driver == "offscreen") {
    std::cout << NoDisplayMessage("the video driver is '" + std::string(driver) + "'") << "\n";
    return 0;
  }

  // Sound through SDL_mixer when a device opens; otherwise the game stays silent. The
  // backend closes before SDL does.
  world.Service<engine::AudioSystem>().SetBackend(CreateSdlMixerBackend());
  // Declared after quitAtEnd, so its destructor runs earlier and the mixer backend is dropped
  // while SDL is still up.
  struct HeadlessAtEnd {
    engine::World& world;
    ~HeadlessAtEnd() { world.Service<engine::AudioSystem>().SetBackend(nullptr); }
  } audioAtEnd{world};
  // Links (the store page) open in the system's browser.
  world.Service<engine::UrlOpener>().SetBackend(std::make_unique<engine::SystemUrlOpener>());

  // With high density allowed, the drawable can have more pixels than the window has points; that
  // is why mouse positions are converted with both sizes.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SdlWindowPtr window(SDL_CreateWindow("Railbook", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags));
  if (!window) {
    std::cerr << "railbook: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  // An accelerated renderer first (with render targets for supersampling, else
  // without), the software one only when there is none.
  SdlRendererPtr renderer;
  const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  // Stops at the first set of flags that SDL can satisfy; -1 lets it choose the driver. The
  // session later reads the flags of the renderer it got to decide on supersampling.
  for (const Uint32 wanted :
       {accelerated | SDL_RENDERER_TARGETTEXTURE, accelerated, Uint32{SDL_RENDERER_SOFTWARE}}) {
    renderer.reset(SDL_CreateRenderer(window.get(), -1, wanted));
    if (renderer) break;
  }
  if (!renderer) {
    std::cerr << "railbook: cannot draw into the window: " << SDL_GetError() << "\n";
    return 1;
  }
  engine::Log::Info(DescribeRenderer(*renderer));
  SDL_SetWindowMinimumSize(window.get(), 320, 180);
  // The session takes over the window and the renderer, leaving the local handles empty, so both
  // are destroyed with the session.
  DesktopSession session(std::move(window), std::move(renderer), world, std::move(*booted));
  return session.Run();
}

}  // namespace app
