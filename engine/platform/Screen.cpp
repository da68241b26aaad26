/*
 * Holds the screen's size, safe area, sleep timeout and pixel density. The setters that take
 * numbers check their whole input first; a bad value is logged and the old state stays, so no
 * change is ever half applied. The safe area is stored as given and cut to the current size when
 * it is read, while the sleep timeout is also passed on to the sleep control.
 */
#include "engine/platform/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/MathF.h"

namespace engine {

Screen::Screen(World& /*world*/) {}

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
               " refused: both sides must be positive; keeping " + std::to_string(width_) + " x " +
               std::to_string(height_));
    return;
  }
  width_ = width;
  height_ = height;
}

Rect Screen::SafeArea() const {
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  if (!safeArea_) return Rect{0.0f, 0.0f, w, h};
  // A safe area from before a resize must not reach outside the new screen.
  const float xMin = MathF::Clamp(safeArea_->xMin(), 0.0f, w);
  // The clamped lower edges serve as the lower limits for the upper edges, so width and height
  // cannot turn negative. An area from x 1200 to 1280 on a screen now 800 wide gives 800 to 800,
  // an empty strip at the edge.
  const float yMin = MathF::Clamp(safeArea_->yMin(), 0.0f, h);
  const float xMax = MathF::Clamp(safeArea_->xMax(), xMin, w);
  const float yMax = MathF::Clamp(safeArea_->yMax(), yMin, h);
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

void Screen::SetSafeArea(Rect area) {
  if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
      !std::isfinite(area.height) || area.width < 0.0f || area.height < 0.0f) {
    Log::Error("Safe area refused: position and size must be finite and the size not negative");
    return;
  }
  safeArea_ = area;
}

void Screen::SetSleepTimeout(int timeout) {
  if (timeout <= 0 && timeout != NeverSleep && timeout != SystemSetting) {
    Log::Error("Sleep timeout " + std::to_string(timeout) +
               " refused: use seconds > 0, NeverSleep (-1) or SystemSetting (-2)");
    return;
  }
  // The control hears of changes only; a repeated value stops here.
  if (timeout == sleepTimeout_) return;
  sleepTimeout_ = timeout;
  sleepControl_->Apply(timeout);
}

void Screen::SetSleepControl(std::unique_ptr<ScreenSleep> control) {
  sleepControl_ = control ? std::move(control) : std::make_unique<LoggedScreenSleep>();
  // A new control has seen no timeout yet, so it gets the current one even though nothing changed.
  sleepControl_->Apply(sleepTimeout_);
}

void Screen::SetDpi(float dpi) {
  if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
    Log::Error("Screen dpi refused: it must be a positive number");
    return;
  }
  dpi_ = dpi;
}

void Screen::SetDisplaySize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("Display size " + std::to_string(width) + " x " + std::to_string(height) +
               " refused: both sides must be positive");
    return;
  }
  displayWidth_ = width;
  displayHeight_ = height;
}

}  // namespace engine
