#pragma once

#include <span>

#include "app/render/Renderer3D.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/OrientedBox.h"
#include "game/trains/CarLook.h"

namespace app::car_parts {

// The pieces every car body is drawn with.

// Where a look's body stands: its size in the world, its turn, and which way its local
// +x runs after mirroring (-1 when the model is mirrored).
struct BodyFrame {
  const engine::Transform* bone = nullptr;
  engine::Vector3 scale;
  engine::Vector3 size;
  engine::Quaternion rotation;
  engine::Vector3 bottom;
  float mirror = 1.0f;

  bool Empty() const { return size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f; }
  // A point of the body's own frame (x along the body as mirrored, y up from its
  // bottom) in the world.
  engine::Vector3 At(float x, float y, float z) const {
    return bottom + rotation * engine::Vector3{x * mirror, y, z};
  }
  // A box of the body's frame: centre and size as At takes them.
  engine::OrientedBox Box(engine::Vector3 center, engine::Vector3 boxSize) const {
    return {At(center.x, center.y, center.z), rotation, boxSize * 0.5f};
  }
};

BodyFrame FrameOf(const game::CarLook& look);

inline constexpr float kFaceLift = 0.004f;  // marks float a hair over the paint

// Two eyes with a sparkle, rosy cheeks and a smile, on the body side turned most to the
// camera, upright as the camera sees it. The eyes look along `gaze` (a world direction;
// zero looks straight out). `scale` above 1 makes a bigger face where the side is long
// (up to 1.6).
void PaintFace(Renderer3D& renderer, const engine::OrientedBox& body, float bevel,
               engine::Vector3 gaze = engine::Vector3::Zero(), float scale = 1.0f);

// The colour's mark as a dark shape on a round white plate lying on the roof, centred
// `along` (a fraction of the roof's half length, along the body's x as mirrored) from the
// middle; `size` is the plate's radius as a fraction of the roof's half depth.
void PaintMark(Renderer3D& renderer, const engine::OrientedBox& body, float mirror,
               game::CarMark mark, float along, float size);

// Where the mark sits: in the middle of a plain roof; beside the face on a head car.
inline constexpr float kMarkAlongPlain = 0.0f;
inline constexpr float kMarkSizePlain = 0.62f;
inline constexpr float kMarkAlongFace = 0.62f;
inline constexpr float kMarkSizeFace = 0.36f;

// A lighter panel with rounded corners on the roof, inset from its edges, like a toy's
// painted top.
void PaintRoof(Renderer3D& renderer, const engine::OrientedBox& body, float bevel,
               engine::Color color);

// Dark wheels with light hubs on both sides of the body, one pair at each of `axles`
// (fractions of the body's length from its middle), at the wheel bone beside the body
// bone when there is one.
void DrawWheels(Renderer3D& renderer, const engine::Transform& bone, engine::Vector3 size,
                engine::Quaternion rotation, engine::Vector3 scale, std::span<const float> axles);

// Two pairs of wheels, near the ends of a car.
inline constexpr float kTwoAxles[] = {-0.3f, 0.3f};

// The body's box standing on its bone, once its soft shadow and its wheels at `axles`
// are drawn.
engine::OrientedBox StandBody(Renderer3D& renderer, const BodyFrame& frame,
                              std::span<const float> axles);

// The body as one draw item: the box, its painted roof panel and, when asked, the face
// and the colour's mark (painted after the box, so they stay on top).
void DrawPaintedBody(Renderer3D& renderer, const engine::OrientedBox& body, engine::Color color,
                     float bevel, engine::Color roofColor, bool face,
                     game::CarMark mark = game::CarMark::None, float mirror = 1.0f);

// A soft shadow on the ground under a body of this size.
void DrawShadow(Renderer3D& renderer, const engine::OrientedBox& body, engine::Vector3 size);

engine::Vector3 Abs(engine::Vector3 v);

}  // namespace app::car_parts
