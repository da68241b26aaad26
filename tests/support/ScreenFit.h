#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace test {

// The screen shapes every stage and window must fit.
struct ScreenShape {
  const char* name;
  int width;
  int height;
};

// A 16:9 screen, a 4:3 tablet and a 19.5:9 phone.
inline constexpr std::array<ScreenShape, 3> kScreenShapes{
    {{"16x9", 1920, 1080}, {"4x3", 2048, 1536}, {"19_5x9", 2340, 1080}}};

inline engine::Rect Around(const std::vector<engine::Vector2>& points) {
  engine::Vector2 lo = points.front();
  engine::Vector2 hi = points.front();
  for (const engine::Vector2& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// The screen pixels a UI rectangle covers, through its canvas's camera.
inline engine::Rect ScreenRectOf(const engine::RectTransform& rect) {
  const engine::Canvas* canvas = rect.GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->RootCanvas().EventCamera() : nullptr;
  std::vector<engine::Vector2> points;
  for (const engine::Vector3& corner : rect.GetWorldCorners()) {
    points.push_back(engine::RectTransformUtility::WorldToScreenPoint(camera, corner));
  }
  return Around(points);
}

}  // namespace test
