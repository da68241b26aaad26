/*
 * Projects lit 3D shapes to the screen as 2D triangles. A drawing method opens a shape, adds
 * world-space faces and closes it; each face is culled if asked, taken to clip space, clipped,
 * fogged and fanned into a shared triangle buffer. Closing hands that buffer to the draw list with
 * one layer and one depth for the whole shape. Lighting is settled before a face is added, fog at
 * each corner left after clipping. The buffers are members, so shapes cannot be nested: opening a
 * second one drops the triangles of the first.
 */
#include "app/render/Renderer3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/MathF.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector3;

constexpr float kTwoPi = 2.0f * engine::MathF::Pi;

// Color::ToRgba8 without its general rounding: a channel is clamped to 0..255 first, where
// a cast floors exactly and half goes to even just the same. Every vertex takes this.
std::uint8_t Channel8(float v) {
  const float x = v * 255.0f;
  if (!(x > 0.0f)) return 0;  // and NaN
  if (x >= 255.0f) return 255;
  const int whole = static_cast<int>(x);
  const float frac = x - static_cast<float>(whole);
  // 2.5 stays 2 and 3.5 becomes 4. Here whole is at most 254, so adding 1 still fits the byte.
  const bool up = frac > 0.5f || (frac == 0.5f && (whole & 1) != 0);
  return static_cast<std::uint8_t>(whole + (up ? 1 : 0));
}

engine::Color32 ToColor32(Color c) {
  return {Channel8(c.r), Channel8(c.g), Channel8(c.b), Channel8(c.a)};
}

// Leaves alpha alone and does not clamp: a channel may exceed 1 until Channel8 limits it, after
// fog has been blended in.
Color Brighten(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

// Newell's method: robust for any planar polygon, whatever its first corners.
Vector3 PolygonNormal(std::span<const Vector3> points) {
  Vector3 n;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector3& a = points[i];
    const Vector3& b = points[(i + 1) % points.size()];
    // The direction follows the winding: the corners (0,0,0), (0,0,1), (1,0,1), (1,0,0) sum to n.y
    // = 2, which normalises to straight up.
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n.Normalized();
}

// The mean of the corners, not the centre of area. That is enough for the facing test and the sort
// depth, which need one representative point.
Vector3 Centroid(std::span<const Vector3> points) {
  Vector3 sum;
  for (const Vector3& p : points) sum += p;
  return points.empty() ? sum : sum / static_cast<float>(points.size());
}

// Any unit vector perpendicular to n.
Vector3 Perpendicular(Vector3 n) {
  // The helper must not be nearly parallel to n, or the cross product would shrink towards zero
  // and have no usable direction.
  const Vector3 helper = std::fabs(n.y) < 0.9f ? Vector3::Up() : Vector3::Right();
  return engine::Cross(n, helper).Normalized();
}

}  // namespace

// Expects a unit normal. Surfaces turned away from the light keep the ambient part alone; with
// ambient 0.4 and diffuse 0.6, a dot product of 0.5 gives a factor of 0.7.
Color Renderer3D::Shade(Color base, Vector3 normal) const {
  const float light = std::max(0.0f, engine::Dot(normal, lighting_.towardLight));
  return Brighten(base, lighting_.ambient + lighting_.diffuse * light);
}

Color Renderer3D::ApplyFog(Color color, float viewDepth) const {
  // An empty or reversed range counts as no fog, which also keeps the division below from dividing
  // by zero.
  if (!fog_.enabled || fog_.end <= fog_.start) return color;
  // With start 20 and end 60, a depth of 30 gives t = 0.25.
  const float t = engine::MathF::Clamp01((viewDepth - fog_.start) / (fog_.end - fog_.start));
  const Color fogged = Color::LerpUnclamped(color, fog_.color, t);
  // Fog changes the colour only. Taking alpha from the input keeps transparent rims, such as those
  // of soft discs, transparent in full fog.
  return {fogged.r, fogged.g, fogged.b, color.a};
}

// A cautious test: false means the box is surely out of the picture, true only that it may be
// visible. There is no far-plane test, so a box beyond it can still return true.
bool Renderer3D::MaySee(const engine::Bounds& box) const {
  if (!culling_) return true;
  const engine::Rect& r = view_.pixelRect;
  // The limits below divide by these sizes.
  if (r.width <= 0.0f || r.height <= 0.0f) return true;
  // The whole picture (not only the camera's rectangle) in the camera's device units.
  const float left = -1.0f - 2.0f * r.x / r.width;
  // For a camera rectangle at x = 100, 800 wide, in a picture 1000 wide, left is -1.25 and right
  // is -1.25 + 2.5 = 1.25.
  const float right = left + 2.0f * static_cast<float>(list_.Width()) / r.width;
  const float bottom = -1.0f - 2.0f * r.y / r.height;
  const float top = bottom + 2.0f * static_cast<float>(list_.Height()) / r.height;
  // The picture is a convex region of clip space: a box is unseen when all its corners lie
  // outside one of its planes.
  constexpr int kPlanes = 5;
  // One flag per plane, cleared by the first corner that is not outside it. A box whose corners
  // are outside different planes counts as visible, because it may still cross the picture.
  std::array<bool, kPlanes> allOutside;
  allOutside.fill(true);
  const Vector3 lo = box.Min();
  const Vector3 hi = box.Max();
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose low or high for x, y and z, which covers all eight corners.
    const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const engine::Vector4 c = view_.ToClip(p);
    // Comparing against multiples of w avoids the perspective divide, so corners behind the
    // camera, where w is not positive, need no special case.
    allOutside[0] = allOutside[0] && c.z + c.w < 0.0f;
    allOutside[1] = allOutside[1] && c.x < left * c.w;
    allOutside[2] = allOutside[2] && c.x > right * c.w;
    allOutside[3] = allOutside[3] && c.y < bottom * c.w;
    allOutside[4] = allOutside[4] && c.y > top * c.w;
  }
  return std::none_of(allOutside.begin(), allOutside.end(), [](bool out) { return out; });
}

void Renderer3D::BeginShape() { shape_.clear(); }

// Adds one convex face to the open shape. Colours arrive already lit: none means white, and when
// there are fewer colours than points the last one repeats, so flat faces pass a single colour.
// The normal serves only the culling test, so with culling on it must point outwards; the winding
// of the points is not consulted.
void Renderer3D::AddFace(std::span<const Vector3> points, std::span<const Color> colors, bool cull,
                         Vector3 normal) {
  if (points.size() < 3) return;
  if (cull && view_.IsBackFacing(Centroid(points), normal)) return;
  face_.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    ClipVertex v;
    v.clip = view_.ToClip(points[i]);
    v.color = colors.empty() ? Color::White() : colors[std::min(i, colors.size() - 1)];
    v.viewDepth = view_.Depth(points[i]);
    face_.push_back(v);
  }
  // Clipping can add or remove corners, so the count may differ from points. The reference is to
  // the clipper's own buffer, which the next Clip call overwrites.
  const std::vector<ClipVertex>& clipped = clipper_.Clip(face_);
  if (clipped.empty()) return;
  auto toVertex = [this](const ClipVertex& v) {
    return DrawVertex{view_.ClipToScreen(v.clip), ToColor32(ApplyFog(v.color, v.viewDepth)), v.uv};
  };
  // Fans the convex result around its first corner, converting each corner once: five corners give
  // three triangles. A result that is not empty has at least three corners, so reading [1] is in
  // range.
  const DrawVertex first = toVertex(clipped[0]);
  DrawVertex previous = toVertex(clipped[1]);
  for (std::size_t i = 2; i < clipped.size(); ++i) {
    const DrawVertex current = toVertex(clipped[i]);
    shape_.push_back(first);
    shape_.push_back(previous);
    shape_.push_back(current);
    previous = current;
  }
}

// The single depth stands for every triangle of the shape, so the draw list receives the shape as
// one unit and not as separately sorted faces.
void Renderer3D::EndShape(int layer, float depth, TextureId texture) {
  list_.AddTriangles(shape_, texture, layer, depth);
  shape_.clear();
}

void Renderer3D::DrawGround(Vector3 center, float halfSize, int cells, Color color) {
  // Fog is evaluated at corners and blended between them, so more cells make it follow distance
  // more closely. The upper limit keeps the work to 4096 quads.
  cells = std::clamp(cells, 1, 64);
  const Color lit = Shade(color, Vector3::Up());
  const std::array<Color, 1> colors{lit};
  const float step = 2.0f * halfSize / static_cast<float>(cells);
  const float x0 = center.x - halfSize;
  const float z0 = center.z - halfSize;
  BeginShape();
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const float xa = x0 + step * static_cast<float>(i);
      const float za = z0 + step * static_cast<float>(j);
      // The quads lie in the plane y = 0; the height of center enters only through the depth given
      // to EndShape.
      const std::array<Vector3, 4> quad{Vector3{xa, 0.0f, za}, Vector3{xa, 0.0f, za + step},
                                        Vector3{xa + step, 0.0f, za + step},
                                        Vector3{xa + step, 0.0f, za}};
      AddFace(quad, colors, false, Vector3::Up());
    }
  }
  EndShape(static_cast<int>(DrawLayer::Ground), view_.Depth(center));
}

void Renderer3D::DrawFace(std::span<const Vector3> points, Color color, DrawLayer layer) {
  if (points.size() < 3) return;
  const Vector3 centre = Centroid(points);
  Vector3 normal = PolygonNormal(points);
  // With the normal turned towards the camera, either winding gives the same lighting, and the
  // face can be added without culling.
  if (view_.IsBackFacing(centre, normal)) normal = -normal;  // light the side we see
  const std::array<Color, 1> colors{Shade(color, normal)};
  BeginShape();
  AddFace(points, colors, false, normal);
  EndShape(static_cast<int>(layer), view_.Depth(centre));
}

void Renderer3D::DrawBox(const engine::OrientedBox& box, Color color, DrawLayer layer,
                         std::optional<float> depth) {
  // Each face: its outward axis and the two axes spanning it, in an order that walks
  // the four corners around the face.
  struct FaceAxes {
    Vector3 normal, u, v;
  };
  // Opposite faces share u and v and so wind in opposite senses seen from outside. This does no
  // harm, because AddFace culls by the normal it is given.
  static constexpr std::array<FaceAxes, 6> kFaces{{
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  }};
  constexpr std::array<std::array<float, 2>, 4> kCorners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
  const Vector3 h = box.halfExtents;
  BeginShape();
  for (const FaceAxes& face : kFaces) {
    const Vector3 worldNormal = box.ToWorldDirection(face.normal);
    const Color lit = Shade(color, worldNormal);
    std::array<Vector3, 4> points;
    std::array<Color, 4> colors;
    for (std::size_t i = 0; i < 4; ++i) {
      // For the +y face and the walk corner (-1, 1) this is (-1, 1, 1) times the half extents.
      const Vector3 local =
          engine::Scale(face.normal + face.u * kCorners[i][0] + face.v * kCorners[i][1], h);
      points[i] = box.ToWorldPoint(local);
      // Sides darken a little towards the bottom: a hint of the ground's shade.
      const bool low = local.y < 0.0f && face.normal.y == 0.0f;
      colors[i] = low ? Brighten(lit, 0.9f) : lit;
    }
    // The underside is excluded from the test above, which covers side faces only, so it is
    // darkened here as a whole.
    if (face.normal.y < 0.0f) colors.fill(Brighten(lit, 0.9f));
    // A box is convex, so the faces left after culling do not overlap on screen and their order
    // within the shape does not matter.
    AddFace(points, colors, true, worldNormal);
  }
  EndShape(static_cast<int>(layer), depth.value_or(view_.Depth(box.center)));
}

void Renderer3D::DrawBeveledBox(const engine::OrientedBox& box, Color color, float bevel,
                                DrawLayer layer, std::optional<float> depth) {
  const Vector3 h = box.halfExtents;
  // Without a noticeable bevel the strips and corner triangles would have almost no area, so a
  // plain box does the job with 6 faces instead of 26.
  if (std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f) <= 1e-4f) {
    DrawBox(box, color, layer, depth);
    return;
  }
  BeginShape();
  AddBeveledBox(box, color, bevel);
  EndShape(static_cast<int>(layer), depth.value_or(view_.Depth(box.center)));
}

// Adds to the shape that is already open, so it must run between BeginShape and EndShape.
void Renderer3D::AddBeveledBox(const engine::OrientedBox& box, Color color, float bevel) {
  const Vector3 h = box.halfExtents;
  // Staying below the smallest half extent keeps the shrunken faces from collapsing: half extents
  // of 1, 0.5 and 2 allow a bevel of at most 0.45.
  bevel = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f);
  const Vector3 inner = h - Vector3::One() * bevel;
  // A local point with each axis either on the face (h) or pulled in by the bevel.
  auto at = [&](Vector3 sign, int outAxis) {
    // With half extents of 1 and a bevel of 0.2, sign (1, 1, 1) and outAxis 0 give (1, 0.8, 0.8).
    Vector3 p{sign.x * inner.x, sign.y * inner.y, sign.z * inner.z};
    p[outAxis] = sign[outAxis] * h[outAxis];
    return p;
  };
  auto face = [&](std::span<const Vector3> local, Vector3 localNormal) {
    // Room for four corners, the most that is passed in; the spans below cut it to three for
    // corner triangles.
    std::array<Vector3, 4> points;
    std::array<Color, 4> colors;
    const Vector3 normal = box.ToWorldDirection(localNormal.Normalized());
    const Color lit = Shade(color, normal);
    for (std::size_t i = 0; i < local.size(); ++i) {
      points[i] = box.ToWorldPoint(local[i]);
      colors[i] = local[i].y < 0.0f && localNormal.y <= 0.0f ? Brighten(lit, 0.9f) : lit;
    }
    AddFace(std::span<const Vector3>(points.data(), local.size()),
            std::span<const Color>(colors.data(), local.size()), true, normal);
  };
  // The six faces, shrunk by the bevel.
  for (int axis = 0; axis < 3; ++axis) {
    // The other two axes in cyclic order: for axis 1, u is 2 and v is 0.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (float s : {1.0f, -1.0f}) {
      std::array<Vector3, 4> quad;
      constexpr std::array<std::array<float, 2>, 4> kWalk{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
      for (std::size_t i = 0; i < 4; ++i) {
        Vector3 sign;
        sign[axis] = s;
        sign[u] = kWalk[i][0];
        sign[v] = kWalk[i][1];
        quad[i] = at(sign, axis);
      }
      Vector3 n;
      n[axis] = s;
      face(quad, n);
    }
  }
  // Twelve edge strips, each between two faces, running along the third axis.
  for (int along = 0; along < 3; ++along) {
    const int i = (along + 1) % 3;
    const int j = (along + 2) % 3;
    for (float si : {1.0f, -1.0f}) {
      for (float sj : {1.0f, -1.0f}) {
        Vector3 lo, hi;
        lo[i] = hi[i] = si;
        lo[j] = hi[j] = sj;
        lo[along] = -1.0f;
        hi[along] = 1.0f;
        // Two corners lie on face i and two on face j. They are the same points the shrunken faces
        // use, so the strip closes the gap exactly.
        const std::array<Vector3, 4> quad{at(lo, i), at(hi, i), at(hi, j), at(lo, j)};
        Vector3 n;
        n[i] = si;
        n[j] = sj;
        face(quad, n);
      }
    }
  }
  // Eight corner triangles.
  for (float sx : {1.0f, -1.0f}) {
    for (float sy : {1.0f, -1.0f}) {
      for (float sz : {1.0f, -1.0f}) {
        const Vector3 sign{sx, sy, sz};
        const std::array<Vector3, 3> tri{at(sign, 0), at(sign, 1), at(sign, 2)};
        // The bevel is equal on all three axes, so the sign vector itself is the triangle's normal
        // direction.
        face(tri, sign);
      }
    }
  }
}

void Renderer3D::DrawCylinder(Vector3 center, engine::Quaternion rotation, float radius,
                              float length, Color color, int segments, DrawLayer layer) {
  segments = std::clamp(segments, 3, 64);
  // The cylinder's length runs along its local y axis.
  const Vector3 axis = rotation * Vector3::Up();
  const Vector3 top = center + axis * (length * 0.5f);
  const Vector3 bottom = center - axis * (length * 0.5f);
  std::vector<Vector3> rim(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    // Rim points are offsets from the axis, so the same set serves both caps and, normalised,
    // gives the side normals.
    rim[static_cast<std::size_t>(i)] =
        rotation * Vector3{std::cos(a) * radius, 0.0f, std::sin(a) * radius};
  }
  BeginShape();
  std::vector<Vector3> cap(rim.size());
  for (float side : {1.0f, -1.0f}) {
    const Vector3 base = side > 0.0f ? top : bottom;
    for (std::size_t i = 0; i < rim.size(); ++i) cap[i] = base + rim[i];
    const std::array<Color, 1> colors{Shade(color, axis * side)};
    AddFace(cap, colors, true, axis * side);
  }
  for (std::size_t i = 0; i < rim.size(); ++i) {
    const Vector3 r0 = rim[i];
    const Vector3 r1 = rim[(i + 1) % rim.size()];
    const std::array<Vector3, 4> quad{bottom + r0, top + r0, top + r1, bottom + r1};
    // Lit along each rim direction, not per quad, so neighbouring quads agree on their shared edge
    // and the side looks round. Culling uses the direction midway between the two edges.
    const Color c0 = Shade(color, r0.Normalized());
    const Color c1 = Shade(color, r1.Normalized());
    const std::array<Color, 4> colors{c0, c0, c1, c1};
    AddFace(quad, colors, true, (r0 + r1).Normalized());
  }
  EndShape(static_cast<int>(layer), view_.Depth(center));
}

void Renderer3D::DrawSphere(Vector3 center, engine::Quaternion rotation, Vector3 radii, Color color,
                            int segments, DrawLayer layer) {
  segments = std::clamp(segments, 4, 48);
  // At least two rings, so that no ring touches both poles; 12 segments give 6 rings.
  const int rings = std::max(2, segments / 2);
  // Point and normal at (ring, segment); the normal of an ellipsoid divides by the radii.
  auto local = [&](int ring, int seg) {
    const float theta = engine::MathF::Pi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = kTwoPi * static_cast<float>(seg) / static_cast<float>(segments);
    return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
  };
  auto point = [&](Vector3 unit) { return center + rotation * engine::Scale(unit, radii); };
  auto normal = [&](Vector3 unit) {
    // Dividing by the radii tilts the normal towards the flatter direction. The lower limit keeps
    // a radius of zero from dividing by zero.
    const Vector3 n{unit.x / std::max(radii.x, 1e-4f), unit.y / std::max(radii.y, 1e-4f),
                    unit.z / std::max(radii.z, 1e-4f)};
    return (rotation * n).Normalized();
  };
  // Each grid corner once: a corner is shared by four quads.
  const std::size_t columns = static_cast<std::size_t>(segments) + 1;
  const std::size_t corners = (static_cast<std::size_t>(rings) + 1) * columns;
  sphereUnits_.resize(corners);
  spherePoints_.resize(corners);
  sphereColors_.resize(corners);
  for (int ring = 0; ring <= rings; ++ring) {
    for (int seg = 0; seg <= segments; ++seg) {
      const std::size_t at =
          static_cast<std::size_t>(ring) * columns + static_cast<std::size_t>(seg);
      sphereUnits_[at] = local(ring, seg);
      spherePoints_[at] = point(sphereUnits_[at]);
      sphereColors_[at] = Shade(color, normal(sphereUnits_[at]));
    }
  }
  BeginShape();
  for (int ring = 0; ring < rings; ++ring) {
    for (int seg = 0; seg < segments; ++seg) {
      const std::size_t at =
          static_cast<std::size_t>(ring) * columns + static_cast<std::size_t>(seg);
      // Walks around the quad: this corner, the one a ring further from the +y pole, its neighbour
      // in the next column, and back up.
      const std::array<std::size_t, 4> grid{at, at + columns, at + columns + 1, at + 1};
      std::array<Vector3, 4> units;
      std::array<Vector3, 4> points;
      std::array<Color, 4> colors;
      for (std::size_t i = 0; i < 4; ++i) {
        units[i] = sphereUnits_[grid[i]];
        points[i] = spherePoints_[grid[i]];
        colors[i] = sphereColors_[grid[i]];
      }
      // Quads at the poles collapse to triangles: drop the repeated pole corner.
      std::span<const Vector3> face(points);
      std::span<const Color> faceColors(colors);
      std::array<Vector3, 3> tri;
      std::array<Color, 3> triColors;
      if (ring == 0 || ring == rings - 1) {
        // In the first ring corners 0 and 3 are both the pole, in the last ring corners 1 and 2,
        // so the second of each pair is dropped.
        const std::size_t skip = ring == 0 ? 3 : 2;
        for (std::size_t i = 0, k = 0; i < 4; ++i) {
          if (i == skip) continue;
          tri[k] = points[i];
          triColors[k] = colors[i];
          ++k;
        }
        face = tri;
        faceColors = triColors;
      }
      AddFace(face, faceColors, true, normal((units[0] + units[2]) * 0.5f));
    }
  }
  EndShape(static_cast<int>(layer), view_.Depth(center));
}

void Renderer3D::DrawLine(Vector3 a, Vector3 b, float width, Color color, DrawLayer layer,
                          Vector3 normal) {
  const std::array<Vector3, 2> points{a, b};
  DrawPolyline(points, width, color, layer, normal);
}

void Renderer3D::DrawPolyline(std::span<const Vector3> points, float width, Color color,
                              DrawLayer layer, Vector3 normal) {
  if (points.size() < 2 || width <= 0.0f) return;
  const Vector3 n = normal.Normalized();
  const std::size_t count = points.size();
  auto direction = [&](std::size_t i) { return (points[i + 1] - points[i]).Normalized(); };
  // Offset to the band's edge at each point: along the bisector of the neighbouring
  // segments, lengthened so the band keeps its width, but capped at sharp turns.
  std::vector<Vector3> offsets(count);
  for (std::size_t i = 0; i < count; ++i) {
    // An end point has one segment, used for both directions, so the band is cut off square there.
    const Vector3 before = i > 0 ? direction(i - 1) : direction(0);
    const Vector3 after = i + 1 < count ? direction(i) : direction(count - 2);
    Vector3 tangent = (before + after).Normalized();
    // The two directions cancel when the line turns straight back on itself; the outgoing one then
    // decides.
    if (tangent == Vector3::Zero()) tangent = after;
    Vector3 side = engine::Cross(n, tangent).Normalized();
    // A segment running along the normal has no sideways direction, so any perpendicular is taken.
    if (side == Vector3::Zero()) side = Perpendicular(n);
    const Vector3 segmentSide = engine::Cross(n, after).Normalized();
    const float cosine = std::fabs(engine::Dot(side, segmentSide));
    // At a 90 degree turn the cosine is about 0.71 and the offset grows by 1.41. The cap of 2 is
    // reached at 120 degrees; sharper turns make the band narrower instead of throwing out a long
    // spike.
    const float stretch = 1.0f / std::max(cosine, 0.5f);
    offsets[i] = side * (width * 0.5f * stretch);
  }
  const std::array<Color, 1> colors{Shade(color, n)};
  BeginShape();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // Neighbouring quads use the same offset at their shared point, so the band has no gaps at the
    // joints.
    const std::array<Vector3, 4> quad{points[i] - offsets[i], points[i] + offsets[i],
                                      points[i + 1] + offsets[i + 1],
                                      points[i + 1] - offsets[i + 1]};
    AddFace(quad, colors, false, n);
  }
  EndShape(static_cast<int>(layer), view_.Depth(Centroid(points)));
}

// The axes carry the radii by their lengths, so unequal ones give an ellipse. The colour is used
// without lighting, though fog still applies.
void Renderer3D::DrawSoftDisc(Vector3 center, Vector3 axisU, Vector3 axisV, Color color,
                              float solidFraction, DrawLayer layer, int segments) {
  segments = std::clamp(segments, 6, 64);
  solidFraction = engine::MathF::Clamp01(solidFraction);
  const Vector3 normal = engine::Cross(axisU, axisV).Normalized();
  // Keeping the rim's colour and lowering only its alpha lets the edge fade out without drifting
  // towards black.
  const Color clear{color.r, color.g, color.b, 0.0f};
  auto rim = [&](int i, float scale) {
    const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    return center + (axisU * std::cos(a) + axisV * std::sin(a)) * scale;
  };
  BeginShape();
  const std::array<Color, 1> solid{color};
  std::vector<Vector3> inner(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) inner[static_cast<std::size_t>(i)] = rim(i, solidFraction);
  // At fraction 0 the inner ring shrinks to the centre point and the fading quads below cover the
  // whole disc.
  if (solidFraction > 0.0f) AddFace(inner, solid, false, normal);
  const std::array<Color, 4> fade{color, clear, clear, color};
  for (int i = 0; i < segments; ++i) {
    // The corners go inner, outer, outer, inner, matching the order in fade. For the last i, rim(i
    // + 1) is a full turn and meets the first point, closing the ring.
    const std::array<Vector3, 4> quad{rim(i, solidFraction), rim(i, 1.0f), rim(i + 1, 1.0f),
                                      rim(i + 1, solidFraction)};
    AddFace(quad, fade, false, normal);
  }
  EndShape(static_cast<int>(layer), view_.Depth(center));
}

}  // namespace app
