#include "app/render/MainCharacterDrawer.h"

#include <algorithm>

#include "app/render/CarParts.h"
#include "app/render/ScenePalette.h"
#include "engine/math/Quaternion.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector3;

// Chocolate, a colour no car of the puzzles wears, so no part reads as a car of its own.
constexpr Color kAccent = Rgb(122, 78, 58);
constexpr Color kChassis = Rgb(84, 62, 70);
constexpr Color kChimney = Rgb(60, 56, 66);
constexpr float kAxles[] = {-0.36f, 0.0f, 0.36f};

// Lengths as fractions of the body's length, from its front (x = -0.5) to its back.
constexpr float kCabFrom = 0.12f;   // the cab's front face, behind the middle
constexpr float kBoilerTo = 0.16f;  // the boiler runs from the buffer beam to here
constexpr float kBeam = 0.06f;      // the buffer beam's length
constexpr float kChassisHeight = 0.12f;
// The main character's face is bigger than a head car's: the child should find it first.
constexpr float kFaceScale = 1.4f;

void AddSolid(Renderer3D& renderer, const engine::OrientedBox& box, Color color, float bevel) {
  renderer.BeginShape();
  renderer.AddBeveledBox(box, color, bevel);
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(box.center));
}

}  // namespace

void DrawMainCharacter(const game::CarLook& look, Renderer3D& renderer) {
  using namespace car_parts;
  const BodyFrame frame = FrameOf(look);
  if (frame.Empty()) return;
  const Vector3 size = frame.size;
  const float length = size.x;
  const float bevel = std::min(size.y, size.z) * 0.16f;
  StandBody(renderer, frame, kAxles);

  // The chassis under everything, the buffer beam at its front.
  AddSolid(renderer,
           frame.Box({0.0f, kChassisHeight * 0.5f, 0.0f},
                     {length * (1.0f - kBeam), kChassisHeight, size.z * 0.92f}),
           kChassis, kChassisHeight * 0.3f);
  AddSolid(renderer,
           frame.Box({-length * (0.5f - kBeam * 0.5f), kChassisHeight * 0.6f, 0.0f},
                     {length * kBeam, kChassisHeight * 1.2f, size.z}),
           kAccent, kChassisHeight * 0.3f);

  // The cab: body colour up to the window line, a brown roof inset on it, so the cab
  // reads as the same engine as the boiler, not as a car of its own.
  const float cabLength = length * (0.5f - kCabFrom);
  const float cabX = length * (kCabFrom + 0.5f) * 0.5f;
  const float roof = size.y * 0.14f;
  const float cabHeight = size.y - kChassisHeight - roof;
  AddSolid(renderer,
           frame.Box({cabX, kChassisHeight + cabHeight * 0.5f, 0.0f},
                     {cabLength, cabHeight, size.z * 0.9f}),
           look.bodyColor, bevel);
  AddSolid(renderer,
           frame.Box({cabX, size.y - roof * 0.5f, 0.0f}, {cabLength * 0.8f, roof, size.z * 0.72f}),
           kAccent, roof * 0.4f);

  // The boiler with the face on it, looking ahead.
  const float boilerFrom = -0.5f + kBeam;
  const float boilerLength = length * (kBoilerTo - boilerFrom);
  const float boilerX = length * (boilerFrom + kBoilerTo) * 0.5f;
  const float boilerHeight = (size.y - kChassisHeight) * 0.7f;
  const engine::OrientedBox boiler =
      frame.Box({boilerX, kChassisHeight + boilerHeight * 0.5f, 0.0f},
                {boilerLength, boilerHeight, size.z * 0.8f});
  const Vector3 ahead = frame.At(-1.0f, 0.0f, 0.0f) - frame.At(0.0f, 0.0f, 0.0f);
  renderer.BeginShape();
  renderer.AddBeveledBox(boiler, look.bodyColor, bevel);
  if (look.hasFace) PaintFace(renderer, boiler, bevel, ahead, kFaceScale);
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(boiler.center));

  // The chimney stands between the face and the cab.
  const float chimneyRadius = size.z * 0.1f;
  const float chimneyHeight = size.y * 0.3f;
  const float chimneyX = length * 0.035f;
  renderer.DrawCylinder(
      frame.At(chimneyX, kChassisHeight + boilerHeight + chimneyHeight * 0.5f, 0.0f),
      frame.rotation, chimneyRadius, chimneyHeight, kChimney, 14);
}

}  // namespace app
