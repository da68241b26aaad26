/*
 * Builds soft-edged flat shapes as plain triangle lists, three vertices per triangle, appended
 * after whatever the caller's vector already holds. The outline functions return closed loops
 * without repeating the first point, and AddFan and AddFeather wrap from the last point back to
 * the first. AddSoftPolygon joins those two: a solid fill inside the outline and a fading rim
 * outside it. Glows and rings take no outline and walk the circle themselves. Softness comes from
 * vertex alpha alone, so it shows only when colours are interpolated and alpha blended.
 */
#include "app/render/SoftShapes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/math/MathF.h"

namespace app::soft_shapes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr float kTau = 2.0f * engine::MathF::Pi;

// Keeps red, green and blue, so a fade towards it changes alpha alone and does not darken on the
// way.
Color Transparent(Color c) { return {c.r, c.g, c.b, 0.0f}; }

void Triangle(std::vector<DrawVertex>& out, Vector2 a, Color ca, Vector2 b, Color cb, Vector2 c,
              Color cc) {
  out.push_back({a, ca.ToRgba8(), {}});
  out.push_back({b, cb.ToRgba8(), {}});
  out.push_back({c, cc.ToRgba8(), {}});
}

// Gives zero instead of dividing by a length near zero; AddFeather relies on this where outline
// points coincide or two edge normals cancel.
Vector2 Normalized(Vector2 v) {
  const float m = v.Magnitude();
  return m > 1e-6f ? v / m : Vector2{0.0f, 0.0f};
}

}  // namespace

// Truncates 0.6 segments per pixel of radius, then clamps: radius 50 gives 30, small ones up to 20
// give 12, and 120 or more gives 72.
int SegmentsFor(float radius) { return std::clamp(static_cast<int>(radius * 0.6f), 12, 72); }

// Writes one triangle per outline edge, the closing edge included, so n points append 3n vertices.
void AddFan(std::vector<DrawVertex>& out, Vector2 center, std::span<const Vector2> outline,
            Color color) {
  if (outline.size() < 2) return;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i];
    const Vector2 b = outline[(i + 1) % outline.size()];
    Triangle(out, center, color, a, color, b, color);
  }
}

void AddFeather(std::vector<DrawVertex>& out, std::span<const Vector2> outline, Color color,
                float width) {
  const std::size_t n = outline.size();
  if (n < 3 || width <= 0.0f) return;
  // Outward is to the right of a clockwise walk, to the left of a counter-clockwise one.
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = outline[i];
    const Vector2 b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  // The sum is twice the signed area, positive for a counter-clockwise walk with y up. An edge
  // heading (1, 0) then gets the normal (0, -1), away from the inside on its left; a negative area
  // flips the normals.
  const float side = area >= 0.0f ? 1.0f : -1.0f;
  std::vector<Vector2> outer(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 prev = outline[(i + n - 1) % n];
    const Vector2 here = outline[i];
    const Vector2 next = outline[(i + 1) % n];
    const Vector2 e0 = Normalized(here - prev);
    const Vector2 e1 = Normalized(next - here);
    const Vector2 n0{e0.y * side, -e0.x * side};
    const Vector2 n1{e1.y * side, -e1.x * side};
    // Moves the point by width along the bisector of its two edge normals, without a mitre. With
    // normals (-1, 0) and (0, -1) and width 2 the shift is about (-1.41, -1.41), so at a square
    // corner the rim reaches 1.41 out from each edge, not 2.
    outer[i] = here + Normalized(n0 + n1) * width;
  }
  const Color clear = Transparent(color);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    Triangle(out, outline[i], color, outline[j], color, outer[j], clear);
    Triangle(out, outline[i], color, outer[j], clear, outer[i], clear);
  }
}

// The fan starts from the mean of the points, which must therefore see the whole outline. The rim
// lies outside the fill and makes the shape larger by up to the feather; a feather of zero or less
// leaves just the fill.
void AddSoftPolygon(std::vector<DrawVertex>& out, std::span<const Vector2> outline, Color color,
                    float feather) {
  if (outline.size() < 3) return;
  Vector2 center{0.0f, 0.0f};
  for (Vector2 p : outline) center += p;
  center /= static_cast<float>(outline.size());
  AddFan(out, center, outline, color);
  AddFeather(out, outline, color, feather);
}

void AddGlow(std::vector<DrawVertex>& out, Vector2 center, float radius, Color inner, Color outer) {
  const int segments = SegmentsFor(radius);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    Triangle(out, center, inner, center + Vector2{std::cos(a0), std::sin(a0)} * radius, outer,
             center + Vector2{std::cos(a1), std::sin(a1)} * radius, outer);
  }
}

// The segment count follows the outer radius, the longer arc. Radii 10 and 20 give a middle of 15
// and 12 segments of four triangles each, 144 vertices; equal or swapped radii add nothing.
void AddRing(std::vector<DrawVertex>& out, Vector2 center, float innerRadius, float outerRadius,
             Color color) {
  if (outerRadius <= innerRadius) return;
  const float middle = (innerRadius + outerRadius) * 0.5f;
  const Color clear = Transparent(color);
  const int segments = SegmentsFor(outerRadius);
  for (int i = 0; i < segments; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector2 d0{std::cos(a0), std::sin(a0)};
    const Vector2 d1{std::cos(a1), std::sin(a1)};
    // The first band rises from clear to the colour, the second falls back to clear; both have the
    // full colour at the middle radius, so no seam shows between them.
    for (const auto& [from, to, cf, ct] : {std::tuple{innerRadius, middle, clear, color},
                                           std::tuple{middle, outerRadius, color, clear}}) {
      Triangle(out, center + d0 * from, cf, center + d0 * to, ct, center + d1 * to, ct);
      Triangle(out, center + d0 * from, cf, center + d1 * to, ct, center + d1 * from, cf);
    }
  }
}

std::vector<Vector2> RoundedRect(engine::Rect rect, float radius) {
  // Beyond half the smaller side the corner arcs would overlap: a 10 by 4 rectangle asked for
  // radius 3 gets 2.
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  if (radius <= 0.0f) {
    return {rect.min(), {rect.xMax(), rect.yMin()}, rect.max(), {rect.xMin(), rect.yMax()}};
  }
  constexpr int kSteps = 8;
  // Counter-clockwise from the bottom right, in step with the angles below: corner 0 sweeps from
  // -90 to 0 degrees, corner 1 from 0 to 90.
  const Vector2 centres[4] = {{rect.xMax() - radius, rect.yMin() + radius},
                              {rect.xMax() - radius, rect.yMax() - radius},
                              {rect.xMin() + radius, rect.yMax() - radius},
                              {rect.xMin() + radius, rect.yMin() + radius}};
  std::vector<Vector2> outline;
  outline.reserve(4 * (kSteps + 1));
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends of an arc are kept, so a corner has 9 points and the outline 36; the straight
    // sides are the gaps between arcs. SpriteDrawer pairs two such outlines by index, so the count
    // must stay the same for all positive radii.
    for (int step = 0; step <= kSteps; ++step) {
      const float angle = kTau * 0.25f *
                          (static_cast<float>(corner) - 1.0f +
                           static_cast<float>(step) / static_cast<float>(kSteps));
      outline.push_back(centres[corner] + Vector2{std::cos(angle), std::sin(angle)} * radius);
    }
  }
  return outline;
}

// Stops one step short of the full turn, so the first point is not doubled. Zero segments give an
// empty outline, which AddFan and AddFeather ignore.
std::vector<Vector2> Circle(Vector2 center, float radius, int segments) {
  std::vector<Vector2> outline;
  outline.reserve(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    outline.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
  }
  return outline;
}

std::vector<Vector2> Heart(Vector2 center, float radius) {
  // The classic heart curve, 32 units wide; its middle sits a little below the dip.
  constexpr int kSteps = 40;
  // The curve's x runs from -16 to 16, which makes radius the half width. With radius 32 the scale
  // is 2: the dip lies 15 above the center and the point 29 below it.
  const float k = radius / 16.0f;
  std::vector<Vector2> outline;
  outline.reserve(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    const float t = kTau * static_cast<float>(i) / static_cast<float>(kSteps);
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) - 2.0f * std::cos(3.0f * t) -
                    std::cos(4.0f * t);
    outline.push_back(center + Vector2{x, y + 2.5f} * k);
  }
  // Counter-clockwise like the others (the curve runs clockwise from the top).
  std::reverse(outline.begin(), outline.end());
  return outline;
}

// Alternates tips and notches, starting with a tip that points straight up when angle is 0. Five
// points give ten vertices 36 degrees apart, the first notch at 126 degrees.
std::vector<Vector2> Star(Vector2 center, float outerRadius, float innerRadius, int points,
                          float angle) {
  std::vector<Vector2> outline;
  outline.reserve(static_cast<std::size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outerRadius : innerRadius;
    const float a = angle + engine::MathF::Pi * 0.5f +
                    engine::MathF::Pi * static_cast<float>(i) / static_cast<float>(points);
    outline.push_back(center + Vector2{std::cos(a), std::sin(a)} * r);
  }
  return outline;
}

// The second axis is the first turned a quarter to the left, so positive half sizes list the
// corners counter-clockwise, from the lower left when angle is 0.
std::vector<Vector2> TurnedRect(Vector2 center, float hx, float hy, float angle) {
  const Vector2 u{std::cos(angle), std::sin(angle)};
  const Vector2 v{-u.y, u.x};
  return {center - u * hx - v * hy, center + u * hx - v * hy, center + u * hx + v * hy,
          center - u * hx + v * hy};
}

}  // namespace app::soft_shapes
