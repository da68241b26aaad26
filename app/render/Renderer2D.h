#pragma once

#include <vector>

#include "app/render/DrawList.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace app {

// Flat screen-space shapes for the sky, the UI and the fade. Rectangles are the game's
// screen pixels (origin bottom left); pixelScale maps them to output pixels. Shapes of
// one layer are drawn in the order they are added.
class Renderer2D {
 public:
  explicit Renderer2D(DrawList& list, float pixelScale = 1.0f) : list_(list), scale_(pixelScale) {}

  void FillRect(engine::Rect rect, engine::Color color, int layer);
  // Colours at the bottom and top edges, blended in between.
  void FillVerticalGradient(engine::Rect rect, engine::Color bottom, engine::Color top, int layer);
  void FillRoundedRect(engine::Rect rect, float radius, engine::Color color, int layer);
  void FillCircle(engine::Vector2 center, float radius, engine::Color color, int layer);
  // A textured quad; uv is normalised with v down the image.
  void DrawImage(engine::Rect rect, TextureId texture, engine::Rect uv, engine::Color tint,
                 int layer);

 private:
  // A convex fan around the first point.
  void AddFan(const std::vector<engine::Vector2>& points, engine::Color color, int layer);

  DrawList& list_;
  float scale_;
};

}  // namespace app
