/*
 * Draws the parts that train cars share: wheels, ground shadow, painted body, roof patch, face and
 * roof mark. FrameOf reads a look's bone into a BodyFrame, StandBody draws shadow and wheels and
 * returns the body's box, and DrawPaintedBody then paints that box and what lies on it as one
 * shape. The flat details are lifted off the surface by fractions or multiples of kFaceLift, which
 * sets their layers, and their sizes follow from the box, so they scale with the car.
 */
#include "app/render/CarParts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/render/ScenePalette.h"
#include "engine/math/MathF.h"

namespace app::car_parts {
namespace {

using engine::Color;
using engine::OrientedBox;
using engine::Quaternion;
using engine::Vector3;

constexpr Color kWheel = Rgb(72, 74, 92);
constexpr Color kHub = Rgb(214, 218, 228);
constexpr Color kEye = Rgb(58, 48, 62);
constexpr Color kEyeLight = Rgb(255, 255, 255);
constexpr Color kCheek = Rgb(255, 148, 160, 200);
// Wheel sizes are for an unscaled bone; DrawWheels multiplies them by the bone's scale.
constexpr float kWheelRadius = 0.13f;
constexpr float kWheelWidth = 0.09f;
constexpr int kRoundSegments = 16;
// How far the pupils move, in face units, for a gaze of length one lying in the plane of the face.
constexpr float kGazeShift = 0.08f;

// A flat mark on one side of a box, in that side's own right / up frame.
class FacePainter {
 public:
  // Lifts the centre off the side so that the marks do not share its plane. Coordinates given to
  // the shapes are multiples of `unit`, from that centre.
  FacePainter(Renderer3D& renderer, Vector3 center, Vector3 normal, Vector3 right, Vector3 up,
              float unit)
      : renderer_(renderer),
        center_(center + normal * kFaceLift),
        normal_(normal),
        right_(right),
        up_(up),
        unit_(unit) {}

  void Ellipse(float x, float y, float rx, float ry, Color color) {
    std::array<Vector3, kRoundSegments> points;
    for (int i = 0; i < kRoundSegments; ++i) {
      const float a = 2.0f * engine::MathF::Pi * static_cast<float>(i) / kRoundSegments;
      points[static_cast<std::size_t>(i)] = At(x + rx * std::cos(a), y + ry * std::sin(a));
    }
    Add(points, color);
  }

  // A band along an arc (angles in degrees, counter-clockwise from the right).
  void Arc(float x, float y, float radius, float fromDeg, float toDeg, float width, Color color) {
    constexpr int kSteps = 10;
    for (int i = 0; i < kSteps; ++i) {
      // Each step is one flat quad between two neighbouring angles. Both ends are computed from
      // the step number, so neighbours share their corners and no error builds up.
      const float a0 = (fromDeg + (toDeg - fromDeg) * i / kSteps) * engine::MathF::Deg2Rad;
      const float a1 = (fromDeg + (toDeg - fromDeg) * (i + 1) / kSteps) * engine::MathF::Deg2Rad;
      const float inner = radius - width * 0.5f;
      const float outer = radius + width * 0.5f;
      const std::array<Vector3, 4> quad{At(x + inner * std::cos(a0), y + inner * std::sin(a0)),
                                        At(x + outer * std::cos(a0), y + outer * std::sin(a0)),
                                        At(x + outer * std::cos(a1), y + outer * std::sin(a1)),
                                        At(x + inner * std::cos(a1), y + inner * std::sin(a1))};
      Add(quad, color);
    }
    // Round ends.
    for (float a : {fromDeg, toDeg}) {
      // The caps are discs as wide as the band, centred on its middle line, so they continue its
      // edges smoothly.
      const float r = a * engine::MathF::Deg2Rad;
      Ellipse(x + radius * std::cos(r), y + radius * std::sin(r), width * 0.5f, width * 0.5f,
              color);
    }
  }

 private:
  Vector3 At(float x, float y) const { return center_ + right_ * (x * unit_) + up_ * (y * unit_); }

  template <std::size_t N>
  void Add(const std::array<Vector3, N>& points, Color color) {
    // The marks are flat, so one colour shaded by the side's normal serves all corners.
    const std::array<Color, 1> colors{renderer_.Shade(color, normal_)};
    renderer_.AddFace(points, colors, true, normal_);
  }

  Renderer3D& renderer_;
  Vector3 center_;
  Vector3 normal_;
  Vector3 right_;
  Vector3 up_;
  float unit_;
};

constexpr Color kMarkPlate = Rgb(255, 255, 255, 235);
constexpr Color kMarkInk = Rgb(40, 40, 58);
constexpr int kCrescentSteps = 10;

// Draws convex pieces in the plane of a roof: x along the body, y across it, in units of
// the mark's radius.
class MarkPainter {
 public:
  MarkPainter(Renderer3D& renderer, Vector3 center, Vector3 up, Vector3 ax, Vector3 az, float unit,
              Color color)
      : renderer_(renderer), center_(center), up_(up), ax_(ax), az_(az), unit_(unit) {
    // Every piece lies in the roof's plane, so the colour is shaded once and reused.
    colors_[0] = renderer.Shade(color, up);
  }

  template <std::size_t N>
  void Piece(const std::array<std::array<float, 2>, N>& points) {
    std::array<Vector3, N> world;
    for (std::size_t i = 0; i < N; ++i) world[i] = At(points[i][0], points[i][1]);
    renderer_.AddFace(world, colors_, true, up_);
  }
  void Disc(float x, float y, float r) {
    std::array<std::array<float, 2>, kRoundSegments> points;
    for (int i = 0; i < kRoundSegments; ++i) {
      const float a = 2.0f * engine::MathF::Pi * static_cast<float>(i) / kRoundSegments;
      points[static_cast<std::size_t>(i)] = {x + r * std::cos(a), y + r * std::sin(a)};
    }
    Piece(points);
  }
  // A regular polygon, its first corner at `startDeg`.
  template <std::size_t N>
  void Polygon(float r, float startDeg) {
    std::array<std::array<float, 2>, N> points;
    for (std::size_t i = 0; i < N; ++i) {
      // Corners are spread evenly from startDeg: four from 45 degrees fall at 45, 135, 225 and
      // 315, which gives a square with level sides.
      const float a = (startDeg + 360.0f * static_cast<float>(i) / N) * engine::MathF::Deg2Rad;
      points[i] = {r * std::cos(a), r * std::sin(a)};
    }
    Piece(points);
  }

 private:
  Vector3 At(float x, float y) const { return center_ + ax_ * (x * unit_) + az_ * (y * unit_); }

  Renderer3D& renderer_;
  Vector3 center_;
  Vector3 up_;
  Vector3 ax_;
  Vector3 az_;
  float unit_;
  std::array<Color, 1> colors_;
};

// Each mark fills about the unit circle, pointing up the picture (the roof's +z).
void PaintShape(MarkPainter& ink, game::CarMark mark) {
  switch (mark) {
    case game::CarMark::None:
      return;
    case game::CarMark::Circle:
      ink.Disc(0.0f, 0.0f, 0.85f);
      return;
    case game::CarMark::Triangle:
      // Its lower corners lie about 1.18 from the centre, the farthest any mark reaches; at
      // PaintMark's 0.72 ink scale that is 0.85, still on the plate.
      ink.Piece(
          std::array<std::array<float, 2>, 3>{{{0.0f, 1.0f}, {-0.95f, -0.7f}, {0.95f, -0.7f}}});
      return;
    case game::CarMark::Square:
      ink.Polygon<4>(1.0f, 45.0f);
      return;
    case game::CarMark::Diamond:
      ink.Piece(std::array<std::array<float, 2>, 4>{
          {{0.0f, 1.0f}, {-0.68f, 0.0f}, {0.0f, -1.0f}, {0.68f, 0.0f}}});
      return;
    case game::CarMark::Star: {
      // A pentagon with a point on each side.
      constexpr float kInner = 0.42f;
      // The first corner sits at 126 degrees, halfway between the points at 90 and 162, so the
      // pentagon's corners are the star's inner corners.
      ink.Polygon<5>(kInner, 90.0f + 36.0f);
      for (int i = 0; i < 5; ++i) {
        const float tip = (90.0f + 72.0f * static_cast<float>(i)) * engine::MathF::Deg2Rad;
        // The base corners lie 36 degrees either side of the tip, on the pentagon: the top point
        // at 90 uses those at 54 and 126, so no gap is left between them.
        const float left = tip - 36.0f * engine::MathF::Deg2Rad;
        const float right = tip + 36.0f * engine::MathF::Deg2Rad;
        ink.Piece(std::array<std::array<float, 2>, 3>{
            {{std::cos(tip), std::sin(tip)},
             {kInner * std::cos(left), kInner * std::sin(left)},
             {kInner * std::cos(right), kInner * std::sin(right)}}});
      }
      return;
    }
    case game::CarMark::Heart:
      // Two discs make the lobes; the four-cornered piece overlaps them and runs down to the
      // point. A heart is not convex, so it cannot be a single piece.
      ink.Disc(-0.42f, 0.32f, 0.48f);
      ink.Disc(0.42f, 0.32f, 0.48f);
      ink.Piece(std::array<std::array<float, 2>, 4>{
          {{-0.86f, 0.16f}, {0.0f, -0.92f}, {0.86f, 0.16f}, {0.0f, 0.4f}}});
      return;
    case game::CarMark::Moon: {
      // The part of a disc left when a second disc, moved right, covers the rest.
      constexpr float kOuter = 0.95f;
      constexpr float kShift = 0.5f;
      constexpr float kInner = 0.8f;
      // Where the two circles cross: x = (0.9025 - 0.64 + 0.25) / 1 = 0.5125, which puts y at
      // about 0.8 above and below the middle. The strips are cut between those two heights.
      const float meetX = (kOuter * kOuter - kInner * kInner + kShift * kShift) / (2.0f * kShift);
      const float meetY = std::sqrt(std::max(kOuter * kOuter - meetX * meetX, 0.0f));
      // The left and right limits of the crescent at height y: the outer circle's left side and
      // the inner circle's left side. At y = 0 that is -0.95 to -0.3. The max keeps rounding from
      // handing sqrt a negative number.
      const auto edges = [&](float y) {
        return std::array<float, 2>{-std::sqrt(std::max(kOuter * kOuter - y * y, 0.0f)),
                                    kShift - std::sqrt(std::max(kInner * kInner - y * y, 0.0f))};
      };
      for (int i = 0; i < kCrescentSteps; ++i) {
        const float y0 = -meetY + 2.0f * meetY * static_cast<float>(i) / kCrescentSteps;
        const float y1 = -meetY + 2.0f * meetY * static_cast<float>(i + 1) / kCrescentSteps;
        const auto a = edges(y0);
        const auto b = edges(y1);
        // A crescent is not convex either, so it is built from thin level strips that are.
        ink.Piece(
            std::array<std::array<float, 2>, 4>{{{a[0], y0}, {a[1], y0}, {b[1], y1}, {b[0], y1}}});
      }
      return;
    }
    case game::CarMark::Plus:
      // Two crossing bars, which overlap in the middle square.
      ink.Piece(std::array<std::array<float, 2>, 4>{
          {{-0.9f, -0.3f}, {0.9f, -0.3f}, {0.9f, 0.3f}, {-0.9f, 0.3f}}});
      ink.Piece(std::array<std::array<float, 2>, 4>{
          {{-0.3f, -0.9f}, {0.3f, -0.9f}, {0.3f, 0.9f}, {-0.3f, 0.9f}}});
      return;
  }
}

}  // namespace

void PaintMark(Renderer3D& renderer, const OrientedBox& body, float mirror, game::CarMark mark,
               float along, float size) {
  if (mark == game::CarMark::None) return;
  const Vector3 up = body.ToWorldDirection(Vector3::Up());
  // Mirror turns both the mark's place along the body and its picture round with the car.
  const Vector3 ax = body.ToWorldDirection(Vector3::Right()) * mirror;
  const Vector3 az = body.ToWorldDirection(Vector3::Forward());
  // Measured from the body's half width, so a longer car does not get a bigger mark.
  const float radius = body.halfExtents.z * size;
  if (radius <= 0.01f) return;
  // Layers from the box up: the roof patch at 0.5 lifts, this plate at 1.5 and the ink at 2.
  // Changing one height means checking the others.
  const Vector3 top = body.center + up * (body.halfExtents.y + kFaceLift * 1.5f) +
                      ax * (body.halfExtents.x * along);
  MarkPainter plate(renderer, top, up, ax, az, radius, kMarkPlate);
  plate.Disc(0.0f, 0.0f, 1.0f);
  MarkPainter ink(renderer, top + up * (kFaceLift * 0.5f), up, ax, az, radius * 0.72f, kMarkInk);
  PaintShape(ink, mark);
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

BodyFrame FrameOf(const game::CarLook& look) {
  BodyFrame frame;
  frame.bone = &look.GetTransform();
  const Vector3 lossy = frame.bone->LossyScale();
  frame.scale = Abs(lossy);
  // Sizes use the scale without its signs, so a flipped bone still gives positive extents; only
  // the sign of x survives, in mirror. A lossy x of -2 on a look 1.5 long gives a length of 3 and
  // mirror -1.
  frame.size = engine::Scale(look.size, frame.scale);
  frame.rotation = frame.bone->Rotation();
  // The bone marks the bottom of the body, not its centre; StandBody depends on this.
  frame.bottom = frame.bone->Position();
  frame.mirror = lossy.x < 0.0f ? -1.0f : 1.0f;
  return frame;
}

void PaintFace(Renderer3D& renderer, const engine::OrientedBox& body, float bevel, Vector3 gaze,
               float scale) {
  const CameraView& view = renderer.View();
  int best = -1;
  // Starting at zero admits only sides turned toward the eye, and on a tie the earlier side stays.
  // With the eye inside the box no side qualifies and no face is painted.
  float bestFacing = 0.0f;
  Vector3 bestNormal;
  for (int i = 0; i < 6; ++i) {
    Vector3 local;
    // Numbers 0 to 5 stand for +x, -x, +y, -y, +z, -z: i / 2 is the axis and an odd i the negative
    // side, so 3 is -y.
    local[i / 2] = i % 2 == 0 ? 1.0f : -1.0f;
    const Vector3 normal = body.ToWorldDirection(local);
    const Vector3 sideCenter = body.center + normal * body.halfExtents[i / 2];
    const Vector3 towardEye =
        view.orthographic ? -view.forward : (view.position - sideCenter).Normalized();
    const float facing = engine::Dot(normal, towardEye);
    if (facing > bestFacing) {
      best = i;
      bestFacing = facing;
      bestNormal = normal;
    }
  }
  if (best < 0) return;
  const int axis = best / 2;
  // The camera's up flattened into the side's plane keeps the face upright on screen however the
  // car is turned. If almost nothing is left of it, the box's own up steps in, as a near-zero
  // vector has no usable direction.
  Vector3 up = view.up - bestNormal * engine::Dot(view.up, bestNormal);
  if (up.SqrMagnitude() < 1e-6f) up = body.ToWorldDirection(Vector3::Up());
  up = up.Normalized();
  const Vector3 right = engine::Cross(bestNormal, up).Normalized();
  // The flat part of the side, inside the bevel, measured along the face's right and up.
  float extentRight = 0.0f;
  float extentUp = 0.0f;
  for (int other = 0; other < 3; ++other) {
    if (other == axis) continue;
    Vector3 local;
    local[other] = 1.0f;
    const Vector3 a = body.ToWorldDirection(local);
    // A bevel wider than the half side leaves zero here rather than a negative extent. With half
    // sides 0.5 and 0.4, a bevel of 0.1 and the face in line with the box, the extents are 0.4 and
    // 0.3.
    const float half = std::max(body.halfExtents[other] - bevel, 0.0f);
    extentRight += half * std::fabs(engine::Dot(a, right));
    extentUp += half * std::fabs(engine::Dot(a, up));
  }
  // The face is a third taller than wide: scaled up, it still fits the flat part.
  const float unit = std::min(extentRight, extentUp) * std::min(scale, 1.6f);
  if (unit <= 0.01f) return;
  const Vector3 center = body.center + bestNormal * body.halfExtents[axis];
  FacePainter face(renderer, center, bestNormal, right, up, unit);
  // Pupils shift toward where the face looks, along the face's own axes.
  const float lookX = engine::Dot(gaze, right) * kGazeShift;
  const float lookY = engine::Dot(gaze, up) * kGazeShift;
  for (float side : {-1.0f, 1.0f}) {
    face.Ellipse(side * 0.62f, -0.2f, 0.15f, 0.1f, kCheek);
    face.Ellipse(side * 0.36f + lookX, 0.14f + lookY, 0.12f, 0.15f, kEye);
    // The highlight moves with its pupil and sits 0.04 to the same side in both eyes, as one light
    // would make it; it is added after the eye it lies on.
    face.Ellipse(side * 0.36f + 0.04f + lookX, 0.2f + lookY, 0.045f, 0.05f, kEyeLight);
  }
  // The angles reach 65 degrees either side of 270, straight down, so the band is the bottom of a
  // circle: a smile.
  face.Arc(0.0f, -0.02f, 0.22f, 205.0f, 335.0f, 0.07f, kEye);
}

void PaintRoof(Renderer3D& renderer, const engine::OrientedBox& body, float bevel, Color color) {
  const Vector3 up = body.ToWorldDirection(Vector3::Up());
  const Vector3 top = body.center + up * (body.halfExtents.y + kFaceLift * 0.5f);
  const Vector3 ax = body.ToWorldDirection(Vector3::Right());
  const Vector3 az = body.ToWorldDirection(Vector3::Forward());
  // The patch covers 0.8 of the flat top: half a length of 0.5 with a bevel of 0.1 gives 0.32. A
  // bevel that uses up the whole top leaves no patch.
  const float hx = (body.halfExtents.x - bevel) * 0.8f;
  const float hz = (body.halfExtents.z - bevel) * 0.8f;
  if (hx <= 0.0f || hz <= 0.0f) return;
  const float radius = std::min(hx, hz) * 0.35f;
  constexpr int kPerCorner = 4;
  // Four corners of five points each; the loops below fill exactly these 20, and the count must
  // change with them.
  std::array<Vector3, 4 * (kPerCorner + 1)> outline;
  std::size_t n = 0;
  // Counter-clockwise from +x+z, each corner an arc about its own centre.
  constexpr std::array<std::array<float, 2>, 4> kCorners{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  for (std::size_t c = 0; c < 4; ++c) {
    const float sx = kCorners[c][0];
    const float sz = kCorners[c][1];
    const Vector3 centre = top + ax * (sx * (hx - radius)) + az * (sz * (hz - radius));
    for (int i = 0; i <= kPerCorner; ++i) {
      // Corner c sweeps from 90 * c to 90 * c + 90 degrees. The next corner starts at the angle
      // where this one ends, so the line joining them is a straight edge.
      const float a = (90.0f * static_cast<float>(c) +
                       90.0f * static_cast<float>(i) / static_cast<float>(kPerCorner)) *
                      engine::MathF::Deg2Rad;
      outline[n++] = centre + ax * (radius * std::cos(a)) + az * (radius * std::sin(a));
    }
  }
  const Color light = Color::Lerp(color, Color::White(), 0.2f);
  const std::array<Color, 1> colors{renderer.Shade(light, up)};
  renderer.AddFace(outline, colors, true, up);
}

void DrawWheels(Renderer3D& renderer, const engine::Transform& bone, Vector3 size,
                Quaternion rotation, Vector3 scale, std::span<const float> axles) {
  const engine::Transform* rig = bone.Parent();
  const engine::Transform* wheels = rig ? rig->Find("Wheels") : nullptr;
  const float radius = kWheelRadius * scale.y;
  // Without a "Wheels" sibling of the bone, the axle sits one radius above the bone, so the wheels
  // touch the level the body stands on. With one, its world position is taken as it is.
  Vector3 axle = bone.Position() + rotation * Vector3{0.0f, radius, 0.0f};
  if (wheels) axle = wheels->Position();
  // Axles across the car: the cylinder's own axis is turned onto the car's z.
  const Quaternion across = rotation * Quaternion::AngleAxis(90.0f, Vector3::Right());
  for (float x : axles) {
    for (float z : {-0.5f, 0.5f}) {
      // Axle values are fractions of the body's length from its middle: 0.3 on a car 2 long is
      // 0.6. A z of 0.5 either way puts the wheels at the body's sides.
      const Vector3 at = axle + rotation * Vector3{x * size.x, 0.0f, z * size.z};
      renderer.DrawCylinder(at, across, radius, kWheelWidth * scale.z, kWheel, kRoundSegments);
      // z * 2 is just the side's sign, so the hub shifts outward on both sides.
      const Vector3 hub = at + rotation * Vector3{0.0f, 0.0f, z * 2.0f * kWheelWidth * 0.55f};
      renderer.DrawCylinder(hub, across, radius * 0.4f, kWheelWidth * 0.2f * scale.z, kHub, 10);
    }
  }
}

void DrawShadow(Renderer3D& renderer, const engine::OrientedBox& body, Vector3 size) {
  Color shadow = palette::kShadow;
  // Darkened by 1.4, but alpha must not pass 1.
  shadow.a = std::min(1.0f, shadow.a * 1.4f);
  // The disc lies at a fixed world height, whatever the body's own. It reaches past the body: a
  // length of 1 has a half of 0.5 and a shadow radius of 0.72.
  renderer.DrawSoftDisc({body.center.x, 0.003f, body.center.z},
                        body.rotation * Vector3{size.x * 0.62f + 0.1f, 0.0f, 0.0f},
                        body.rotation * Vector3{0.0f, 0.0f, size.z * 0.62f + 0.1f}, shadow, 0.5f,
                        DrawLayer::Shadow);
}

OrientedBox StandBody(Renderer3D& renderer, const BodyFrame& frame, std::span<const float> axles) {
  // Raised by half its height, so the box's underside rests on the bone.
  const OrientedBox body = frame.Box({0.0f, frame.size.y * 0.5f, 0.0f}, frame.size);
  DrawShadow(renderer, body, frame.size);
  DrawWheels(renderer, *frame.bone, frame.size, frame.rotation, frame.scale, axles);
  return body;
}

// Everything between BeginShape and EndShape is filed under one depth, that of the body's centre,
// so roof, face and mark are sorted together with their box and not each by itself. Callers pass
// the box that StandBody returned.
void DrawPaintedBody(Renderer3D& renderer, const OrientedBox& body, Color color, float bevel,
                     Color roofColor, bool face, game::CarMark mark, float mirror) {
  renderer.BeginShape();
  renderer.AddBeveledBox(body, color, bevel);
  PaintRoof(renderer, body, bevel, roofColor);
  if (face) PaintFace(renderer, body, bevel);
  // A car with a face uses another place and size for its mark than a plain one.
  PaintMark(renderer, body, mirror, mark, face ? kMarkAlongFace : kMarkAlongPlain,
            face ? kMarkSizeFace : kMarkSizePlain);
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(body.center));
}

}  // namespace app::car_parts
