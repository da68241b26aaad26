#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/DrawList.h"
#include "app/render/PolygonClipper.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/OrientedBox.h"

namespace app {

// One fixed light for the whole world: flat faces are shaded by how much they face it.
// The light comes from high above, a little from the viewer's left, so tops are always
// the brightest faces; the ambient share keeps shadows soft.
struct Lighting {
  engine::Vector3 towardLight = engine::Vector3(-0.4f, 1.0f, -0.6f).Normalized();
  float ambient = 0.7f;
  float diffuse = 0.37f;
};

// Colours fade towards the fog colour with distance, so the far ground melts into the sky.
struct Fog {
  bool enabled = false;
  engine::Color color = engine::Color::White();
  float start = 20.0f;
  float end = 80.0f;
};

// Turns world-space shapes into screen triangles through one camera. Every shape becomes
// one draw item sorted by the depth of its centre; a convex solid culls its own back
// faces, so its visible faces never overlap and need no order among themselves. Lives
// for one frame: it writes into the frame's draw list.
class Renderer3D {
 public:
  Renderer3D(const CameraView& view, DrawList& list) : view_(view), list_(list) {}
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  void SetLighting(const Lighting& lighting) { lighting_ = lighting; }
  void SetFog(const Fog& fog) { fog_ = fog; }
  const CameraView& View() const { return view_; }
  // Off: every shape is built, seen or not (to check that culling changes no pixel).
  void SetCulling(bool cull) { culling_ = cull; }
  // False only when nothing inside the world box can reach a pixel of the draw list's
  // picture: the box lies wholly behind the near plane or beyond one edge of the picture.
  // Drawers skip building what cannot be seen.
  bool MaySee(const engine::Bounds& box) const;

  // The lit colour of a surface with this (unit) normal; alpha is kept.
  engine::Color Shade(engine::Color base, engine::Vector3 normal) const;

  // The ground plane y = 0 around center as a grid of cells (the grid keeps the fog's
  // gradient smooth on a plane that reaches far away).
  void DrawGround(engine::Vector3 center, float halfSize, int cells, engine::Color color);
  // A flat convex polygon, lit by its normal, seen from both sides.
  void DrawFace(std::span<const engine::Vector3> points, engine::Color color,
                DrawLayer layer = DrawLayer::World);
  // depth replaces the box centre's depth as the sort key when given.
  void DrawBox(const engine::OrientedBox& box, engine::Color color,
               DrawLayer layer = DrawLayer::World, std::optional<float> depth = std::nullopt);
  // A box with its edges cut off at 45 degrees by bevel (clamped to the smallest half
  // extent): the narrow faces catch the light like rounded edges on a toy.
  void DrawBeveledBox(const engine::OrientedBox& box, engine::Color color, float bevel,
                      DrawLayer layer = DrawLayer::World,
                      std::optional<float> depth = std::nullopt);
  // Axis along the rotation's up; wheels turn it onto their axle. Smooth sides, flat caps.
  void DrawCylinder(engine::Vector3 center, engine::Quaternion rotation, float radius, float length,
                    engine::Color color, int segments = 16, DrawLayer layer = DrawLayer::World);
  // An ellipsoid with the given radii along the rotation's axes; smooth shading.
  void DrawSphere(engine::Vector3 center, engine::Quaternion rotation, engine::Vector3 radii,
                  engine::Color color, int segments = 12, DrawLayer layer = DrawLayer::World);
  // A flat band of the given width lying in the plane with this normal (rails).
  void DrawLine(engine::Vector3 a, engine::Vector3 b, float width, engine::Color color,
                DrawLayer layer = DrawLayer::GroundDecal,
                engine::Vector3 normal = engine::Vector3::Up());
  // Joined with mitres, so bends have no gaps.
  void DrawPolyline(std::span<const engine::Vector3> points, float width, engine::Color color,
                    DrawLayer layer = DrawLayer::GroundDecal,
                    engine::Vector3 normal = engine::Vector3::Up());
  // An unlit ellipse (centre + axisU, centre + axisV on its rim) in the colour up to
  // solidFraction of the radius, then fading out: soft shadows and glows.
  void DrawSoftDisc(engine::Vector3 center, engine::Vector3 axisU, engine::Vector3 axisV,
                    engine::Color color, float solidFraction,
                    DrawLayer layer = DrawLayer::GroundDecal, int segments = 24);

  // Building a shape by hand: faces added between Begin and End form one draw item and
  // are drawn in the order added (marks on a solid go after it). Colours are final (shade
  // them first); a culled face is dropped when it faces away.
  void BeginShape();
  void AddFace(std::span<const engine::Vector3> points, std::span<const engine::Color> colors,
               bool cull, engine::Vector3 normal);
  // DrawBeveledBox's faces, lit, into the shape being built.
  void AddBeveledBox(const engine::OrientedBox& box, engine::Color color, float bevel);
  void EndShape(int layer, float depth, TextureId texture = kWhiteTexture);

 private:
  engine::Color ApplyFog(engine::Color color, float viewDepth) const;

  CameraView view_;
  DrawList& list_;
  Lighting lighting_;
  Fog fog_;
  bool culling_ = true;
  PolygonClipper clipper_;
  std::vector<ClipVertex> face_;
  std::vector<DrawVertex> shape_;
  // A sphere's grid corners, kept between spheres.
  std::vector<engine::Vector3> sphereUnits_;
  std::vector<engine::Vector3> spherePoints_;
  std::vector<engine::Color> sphereColors_;
};

}  // namespace app
