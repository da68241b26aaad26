#include "app/render/CoalWagonDrawer.h"

#include <algorithm>
#include <array>

#include "app/render/CarParts.h"
#include "app/render/ScenePalette.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector3;

constexpr Color kRim = Rgb(206, 210, 220);
constexpr Color kHold = Rgb(26, 26, 30);
constexpr float kRimHeight = 0.07f;
constexpr float kHeapTop = 0.18f;  // above the body's top: over the highest lump

// Lumps as fractions of the body: x, z along the top, radius of the body's depth.
struct Lump {
  float x;
  float z;
  float radius;
};
constexpr std::array<Lump, 7> kLumps{{{0.0f, 0.0f, 0.34f},
                                      {-0.27f, -0.16f, 0.24f},
                                      {-0.26f, 0.18f, 0.22f},
                                      {0.27f, 0.17f, 0.24f},
                                      {0.28f, -0.18f, 0.22f},
                                      {-0.08f, 0.26f, 0.2f},
                                      {0.1f, -0.27f, 0.2f}}};

}  // namespace

void DrawCoalWagon(const game::CarLook& look, Renderer3D& renderer) {
  using namespace car_parts;
  const BodyFrame frame = FrameOf(look);
  if (frame.Empty()) return;
  const Vector3 size = frame.size;
  const engine::OrientedBox body = StandBody(renderer, frame, kTwoAxles);
  // The walls with the dark hold inside, then a light rim along the top edge.
  DrawPaintedBody(renderer, body, look.bodyColor, std::min({size.x, size.y, size.z}) * 0.14f, kHold,
                  false);
  const float rimY = size.y + kRimHeight * 0.5f;
  const float t = kRimHeight;
  const std::array<std::array<float, 4>, 4> rims{{{0.0f, (size.z - t) * 0.5f, size.x, t},
                                                  {0.0f, -(size.z - t) * 0.5f, size.x, t},
                                                  {(size.x - t) * 0.5f, 0.0f, t, size.z},
                                                  {-(size.x - t) * 0.5f, 0.0f, t, size.z}}};
  for (const auto& [x, z, length, depth] : rims) {
    renderer.DrawBox(frame.Box({x, rimY, z}, {length, kRimHeight, depth}), kRim);
  }

  // The heap: lumps standing above the rim, biggest in the middle.
  for (const Lump& lump : kLumps) {
    const float r = lump.radius * size.z * 0.5f;
    const Vector3 at{lump.x * size.x, size.y + r * 0.35f, lump.z * size.z};
    const Color shade = Color::Lerp(look.bodyColor, kRim, 0.22f + 0.4f * (lump.radius - 0.2f));
    renderer.DrawSphere(frame.At(at.x, at.y, at.z), frame.rotation, {r, r * 0.8f, r}, shade, 10);
  }

  // The colour's mark on a plate laid over the heap, where the camera sees it.
  if (look.mark == game::CarMark::None) return;
  engine::OrientedBox heap = body;
  heap.center = body.center + body.ToWorldDirection(Vector3::Up()) * kHeapTop;
  renderer.BeginShape();
  PaintMark(renderer, heap, frame.mirror, look.mark, kMarkAlongPlain, kMarkSizePlain);
  // Sorted by the plate itself, which lies over the lumps.
  const Vector3 plate = heap.center + heap.ToWorldDirection(Vector3::Up()) * heap.halfExtents.y;
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(plate));
}

}  // namespace app
