#pragma once

#include <emscripten/html5.h>

#include "app/desktop/FingerSlots.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Vector2.h"

namespace app {

// The canvas's touches (up to four fingers) and its mouse into the engine's touch
// device. The mouse is finger 0 while no touch holds it; a touch lands on the first free
// finger. Positions are canvas pixels at device pixel ratio, origin bottom left.
class WebTouchInput {
 public:
  // Listens on the canvas (a CSS selector) from now until destroyed.
  WebTouchInput(const char* canvas, engine::TouchDevice& touches);
  ~WebTouchInput();
  WebTouchInput(const WebTouchInput&) = delete;
  WebTouchInput& operator=(const WebTouchInput&) = delete;

 private:
  // Starts or ends listening to every event below.
  void Listen(bool on);
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* event, void* self);
  // A position relative to the canvas in CSS pixels, as the screen's pixels.
  engine::Vector2 ToScreen(double x, double y) const;

  const char* canvas_;
  engine::TouchDevice& touches_;
  FingerSlots slots_;
};

}  // namespace app
