#pragma once

#include <span>
#include <vector>

#include "app/render/DrawList.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace app {

// Flat shapes with soft edges, written as triangles into a vertex list (output pixels),
// for the UI and the effects: a toy's look has no hard, jagged edges.
namespace soft_shapes {

// A fan from the centre over the outline (any shape the centre sees all of).
void AddFan(std::vector<DrawVertex>& out, engine::Vector2 center,
            std::span<const engine::Vector2> outline, engine::Color color);
// A band just outside a closed convex-ish outline, from the colour to transparent: the
// anti-aliased rim of a filled shape.
void AddFeather(std::vector<DrawVertex>& out, std::span<const engine::Vector2> outline,
                engine::Color color, float width);
// The filled outline with its feathered rim.
void AddSoftPolygon(std::vector<DrawVertex>& out, std::span<const engine::Vector2> outline,
                    engine::Color color, float feather);
// A disc shading from `inner` at the centre to `outer` at the rim: glows.
void AddGlow(std::vector<DrawVertex>& out, engine::Vector2 center, float radius,
             engine::Color inner, engine::Color outer);
// A ring between two radii, brightest on its middle and fading to both sides.
void AddRing(std::vector<DrawVertex>& out, engine::Vector2 center, float innerRadius,
             float outerRadius, engine::Color color);

// Outlines, counter-clockwise.
std::vector<engine::Vector2> RoundedRect(engine::Rect rect, float radius);
std::vector<engine::Vector2> Circle(engine::Vector2 center, float radius, int segments);
// A heart with its point down, `radius` about half its width.
std::vector<engine::Vector2> Heart(engine::Vector2 center, float radius);
// A star of `points` tips, turned by `angle` radians.
std::vector<engine::Vector2> Star(engine::Vector2 center, float outerRadius, float innerRadius,
                                  int points, float angle);
// A rectangle of half sizes (hx, hy) turned by `angle` radians.
std::vector<engine::Vector2> TurnedRect(engine::Vector2 center, float hx, float hy, float angle);

// Segments for a circle of this radius in output pixels: smooth, never wasteful.
int SegmentsFor(float radius);

}  // namespace soft_shapes
}  // namespace app
