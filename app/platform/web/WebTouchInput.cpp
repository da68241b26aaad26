/*
 * Turns browser touch and mouse events on one canvas into presses, moves and releases on the
 * engine's touch device. The touch and mouse callbacks get the object back through their user
 * pointer, convert the position with ToScreen and ask slots_ which finger the touch or the mouse
 * holds. When slots_ gives no finger, the device hears nothing of the event. Losing the window's
 * focus releases the held fingers.
 */
#include "app/platform/web/WebTouchInput.h"

#include <algorithm>

namespace app {

// Keeps the selector pointer itself, which ToScreen and the destructor read again, so the string
// must outlive this object, as must the touch device.
WebTouchInput::WebTouchInput(const char* canvas, engine::TouchDevice& touches)
    : canvas_(canvas), touches_(touches) {
  Listen(true);
}

// The callbacks hold a raw pointer to this object, so they have to go before it does.
WebTouchInput::~WebTouchInput() { Listen(false); }

void WebTouchInput::Listen(bool on) {
  // Emscripten removes a handler when it is given a null callback, so one list of calls serves
  // both directions.
  void* self = on ? this : nullptr;
  const auto touch = on ? OnTouch : nullptr;
  const auto mouse = on ? OnMouse : nullptr;
  emscripten_set_touchstart_callback(canvas_, self, true, touch);
  emscripten_set_touchmove_callback(canvas_, self, true, touch);
  emscripten_set_touchend_callback(canvas_, self, true, touch);
  emscripten_set_touchcancel_callback(canvas_, self, true, touch);
  emscripten_set_mousedown_callback(canvas_, self, true, mouse);
  emscripten_set_mousemove_callback(canvas_, self, true, mouse);
  emscripten_set_mouseup_callback(canvas_, self, true, mouse);
  emscripten_set_mouseleave_callback(canvas_, self, true, mouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, on ? OnBlur : nullptr);
}

engine::Vector2 WebTouchInput::ToScreen(double x, double y) const {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(canvas_, &cssWidth, &cssHeight);
  int width = 0, height = 0;
  emscripten_get_canvas_element_size(canvas_, &width, &height);
  // A canvas without a layout size would mean dividing by zero; it maps to the bottom left corner
  // instead.
  if (cssWidth <= 0.0 || cssHeight <= 0.0) return {0.0f, 0.0f};
  // Kept on the canvas: a finger that slides off it still drags along its edge.
  const double px = std::clamp(x / cssWidth, 0.0, 1.0) * width;
  const double py = std::clamp(y / cssHeight, 0.0, 1.0) * height;
  // CSS y runs down, screen y runs up: 50 of 200 CSS pixels on a canvas 400 pixels high gives py =
  // 100, so y = 300.
  return {static_cast<float>(px), static_cast<float>(height - py)};
}

EM_BOOL WebTouchInput::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
  auto& input = *static_cast<WebTouchInput*>(self);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& point = event->touches[i];
    // The list also carries touches that did not change in this event.
    if (!point.isChanged) continue;
    const auto owner = FingerOwner::Touch(0, point.identifier);
    const engine::Vector2 at = input.ToScreen(point.targetX, point.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (auto finger = input.slots_.Press(owner)) input.touches_.Press(*finger, at);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      if (auto finger = input.slots_.Find(owner)) input.touches_.MoveTo(*finger, at);
    } else if (auto finger = input.slots_.Release(owner)) {
      // Ended or cancelled: the move comes first so that the finger lifts at its final position.
      input.touches_.MoveTo(*finger, at);
      input.touches_.Release(*finger);
    }
  }
  // Handled here: no scrolling, zooming, or mouse events made up from the touches.
  return EM_TRUE;
}

EM_BOOL WebTouchInput::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& input = *static_cast<WebTouchInput*>(self);
  const engine::Vector2 at = input.ToScreen(event->targetX, event->targetY);
  const FingerOwner mouse = FingerOwner::Mouse();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Only the main button acts as a finger; the others stay with the browser.
      if (event->button != 0) return EM_FALSE;
      if (auto finger = input.slots_.Press(mouse)) input.touches_.Press(*finger, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (auto finger = input.slots_.Find(mouse)) input.touches_.MoveTo(*finger, at);
      return EM_TRUE;
    default:  // up, or the pointer left the canvas
      if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button != 0) return EM_FALSE;
      if (auto finger = input.slots_.Release(mouse)) {
        input.touches_.MoveTo(*finger, at);
        input.touches_.Release(*finger);
      }
      return EM_TRUE;
  }
}

EM_BOOL WebTouchInput::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  // A page that loses focus drops its fingers: a drag must not stay stuck on.
  auto& input = *static_cast<WebTouchInput*>(self);
  // A blur has no position, so the fingers lift where they last were.
  for (int finger : input.slots_.ReleaseAll()) input.touches_.Release(finger);
  return EM_FALSE;
}

}  // namespace app
