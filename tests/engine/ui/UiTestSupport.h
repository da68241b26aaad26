/*
 * Helpers for UI tests: comparisons with a tolerance for points and rects, and builders that put a
 * canvas and placed rectangles into a World. A test makes the canvas first and then hangs boxes
 * under its object; MakeBox fills in a RectPlacement and leaves the work to MakeRect. The builders
 * return references to components that live in the World, so these must not be used after it is
 * gone.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine::test {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// The tolerance applies to x and y separately, not to the distance between the points. The checks
// are non-fatal, so a wrong x does not hide a wrong y.
inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.x << ", " << actual.y;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.x << ", " << actual.y;
}

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  ExpectNear(Vector2{actual.x, actual.y}, Vector2{expected.x, expected.y}, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Position and size are compared, not the far edges: with x and width each off by 0.001, the right
// edge may be off by 0.002 and still pass.
inline void ExpectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// An overlay canvas of one canvas unit per screen pixel on a screen of the given size.
inline Canvas& MakePixelCanvas(World& world, int width, int height,
                               const std::string& name = "Canvas") {
  // The screen is a service of the World, so the size set here also holds for other canvases in
  // the same World.
  world.Service<Screen>().SetSize(width, height);
  GameObject& go = world.CreateGameObject(name);
  Canvas& canvas = go.AddComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 1.0f;
  return canvas;
}

// The defaults describe a 100 by 100 box anchored and pivoted at the middle of its parent, so a
// test needs to set just what differs.
struct RectPlacement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  // This is the size itself only while both anchors are equal. With anchors from 0 to 1 it is
  // added to the parent's size: -40 in a parent 1280 wide gives 1240.
  Vector2 sizeDelta{100.0f, 100.0f};
};

// A child object with a RectTransform set up as given.
inline RectTransform& MakeRect(GameObject& parent, const std::string& name,
                               const RectPlacement& placement) {
  GameObject& go = parent.GetWorld().CreateGameObject(name);
  // The object joins its parent before the anchors are set, since those are fractions of the
  // parent's rect.
  go.GetTransform().SetParent(&parent.GetTransform(), false);
  RectTransform& rect = go.AddComponent<RectTransform>();
  rect.SetAnchorMin(placement.anchorMin);
  rect.SetAnchorMax(placement.anchorMax);
  rect.SetPivot(placement.pivot);
  rect.SetSizeDelta(placement.sizeDelta);
  rect.SetAnchoredPosition(placement.anchoredPosition);
  return rect;
}

// A centred child of the given size whose centre is at `center` in the parent's space
// (for a pixel canvas: pixels from the screen's centre).
inline RectTransform& MakeBox(GameObject& parent, const std::string& name, Vector2 center,
                              Vector2 size) {
  // The default anchors and pivot are kept, which is what makes the position run from centre to
  // centre. A center of 0, -100 with a size of 160 by 60 covers x from -80 to 80 and y from -130
  // to -70.
  RectPlacement placement;
  placement.anchoredPosition = center;
  placement.sizeDelta = size;
  return MakeRect(parent, name, placement);
}

}  // namespace engine::test
