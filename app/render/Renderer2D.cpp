/*
 * Turns flat shapes into triangles and appends them to the shared draw list. Sizes come in as game
 * pixels and are multiplied by the pixel scale only when vertices are made, so outlines and radii
 * are worked out unscaled. Circles and rounded rectangles build an outline and share one fan
 * routine, while plain rectangles, gradients and images write two triangles directly. All shapes
 * go in at depth 0, so depth does not tell shapes of one layer apart.
 */
#include "app/render/Renderer2D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/MathF.h"

namespace app {
namespace {

// Steps per quarter arc. Both ends are included, so a corner gives 9 points and a rounded
// rectangle 36 points, or 34 triangles.
constexpr int kCornerSteps = 8;

}  // namespace

void Renderer2D::AddFan(const std::vector<engine::Vector2>& points, engine::Color color,
                        int layer) {
  // Also keeps the unsigned size() - 2 below from wrapping around.
  if (points.size() < 3) return;
  const engine::Color32 c = color.ToRgba8();
  std::vector<DrawVertex> vertices;
  vertices.reserve((points.size() - 2) * 3);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    vertices.push_back({points[0] * scale_, c, {}});
    vertices.push_back({points[i] * scale_, c, {}});
    vertices.push_back({points[i + 1] * scale_, c, {}});
  }
  list_.AddTriangles(vertices, kWhiteTexture, layer, 0.0f);
}

void Renderer2D::FillRect(engine::Rect rect, engine::Color color, int layer) {
  FillVerticalGradient(rect, color, color, layer);
}

void Renderer2D::FillVerticalGradient(engine::Rect rect, engine::Color bottom, engine::Color top,
                                      int layer) {
  const engine::Color32 b = bottom.ToRgba8();
  const engine::Color32 t = top.ToRgba8();
  const engine::Vector2 p0 = rect.min() * scale_;
  const engine::Vector2 p1 = rect.max() * scale_;
  const std::array<DrawVertex, 6> vertices{
      DrawVertex{{p0.x, p0.y}, b, {}}, DrawVertex{{p1.x, p0.y}, b, {}},
      DrawVertex{{p1.x, p1.y}, t, {}}, DrawVertex{{p0.x, p0.y}, b, {}},
      DrawVertex{{p1.x, p1.y}, t, {}}, DrawVertex{{p0.x, p1.y}, t, {}}};
  list_.AddTriangles(vertices, kWhiteTexture, layer, 0.0f);
}

void Renderer2D::FillRoundedRect(engine::Rect rect, float radius, engine::Color color, int layer) {
  // Half the shorter side is the limit: a 100 x 20 rectangle asked for radius 30 gets 10, and its
  // short sides become half circles.
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  if (radius <= 0.0f) {
    FillRect(rect, color, layer);
    return;
  }
  // Corner centres, counter-clockwise from bottom right, each sweeping its quarter.
  const std::array<engine::Vector2, 4> centres{
      engine::Vector2{rect.xMax() - radius, rect.yMin() + radius},
      engine::Vector2{rect.xMax() - radius, rect.yMax() - radius},
      engine::Vector2{rect.xMin() + radius, rect.yMax() - radius},
      engine::Vector2{rect.xMin() + radius, rect.yMin() + radius}};
  std::vector<engine::Vector2> outline;
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= kCornerSteps; ++step) {
      // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on. The straight
      // edges come from joining the last point of one arc to the first of the next.
      const float angle = engine::MathF::Pi * 0.5f *
                          (static_cast<float>(corner) - 1.0f +
                           static_cast<float>(step) / static_cast<float>(kCornerSteps));
      outline.push_back(centres[static_cast<std::size_t>(corner)] +
                        engine::Vector2{std::cos(angle), std::sin(angle)} * radius);
    }
  }
  AddFan(outline, color, layer);
}

void Renderer2D::FillCircle(engine::Vector2 center, float radius, engine::Color color, int layer) {
  // Detail follows the size in output pixels: radius 50 at scale 2 gives 50 segments, a radius
  // under 24 output pixels gives 12, and 128 or more gives 64.
  const int segments = std::clamp(static_cast<int>(radius * scale_ * 0.5f), 12, 64);
  std::vector<engine::Vector2> outline;
  for (int i = 0; i < segments; ++i) {
    const float angle = 2.0f * engine::MathF::Pi * static_cast<float>(i) / segments;
    outline.push_back(center + engine::Vector2{std::cos(angle), std::sin(angle)} * radius);
  }
  AddFan(outline, color, layer);
}

void Renderer2D::DrawImage(engine::Rect rect, TextureId texture, engine::Rect uv,
                           engine::Color tint, int layer) {
  const engine::Color32 c = tint.ToRgba8();
  const engine::Vector2 p0 = rect.min() * scale_;
  const engine::Vector2 p1 = rect.max() * scale_;
  // The image's top row (v = uv.y) goes at the rectangle's top edge.
  const engine::Vector2 uvTopLeft{uv.xMin(), uv.yMin()};
  const engine::Vector2 uvBottomRight{uv.xMax(), uv.yMax()};
  // The rectangle's y grows upwards and v downwards, so the lower corners take the larger v.
  const std::array<DrawVertex, 6> vertices{
      DrawVertex{{p0.x, p0.y}, c, {uvTopLeft.x, uvBottomRight.y}},
      DrawVertex{{p1.x, p0.y}, c, {uvBottomRight.x, uvBottomRight.y}},
      DrawVertex{{p1.x, p1.y}, c, {uvBottomRight.x, uvTopLeft.y}},
      DrawVertex{{p0.x, p0.y}, c, {uvTopLeft.x, uvBottomRight.y}},
      DrawVertex{{p1.x, p1.y}, c, {uvBottomRight.x, uvTopLeft.y}},
      DrawVertex{{p0.x, p1.y}, c, {uvTopLeft.x, uvTopLeft.y}}};
  list_.AddTriangles(vertices, texture, layer, 0.0f);
}

}  // namespace app
