#pragma once

#include <optional>

#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
class Selectable;
}  // namespace engine

namespace app {

// Where a child's finger goes on the screen (pixels, origin bottom left).

// The screen pixels a UI rectangle covers, through its canvas's camera.
engine::Rect ScreenRectOf(const engine::RectTransform& rect);

// A point on the selectable that a tap there would press: nothing lies over it. None
// when it is hidden, covered everywhere or has no rectangle.
std::optional<engine::Vector2> TapPointOf(const engine::Selectable& target);

// A point of the screen that no button takes, away from the cars as far as can be: a tap
// there reaches the scene itself.
engine::Vector2 FreeScreenPoint(engine::World& world);

// A ground point through the main camera; the screen's middle without a camera.
engine::Vector2 ScreenOfGround(engine::World& world, engine::Vector3 ground);

}  // namespace app
