/*
 * Draws boxes, ground, lines, discs and round solids through one fixed camera and checks the
 * triangles that land in the DrawList. The camera's own WorldToScreenPoint serves as the
 * independent reference for where corners belong. Shapes add to the same list for the length of a
 * test, so counts and vertices are running totals, and tests that depend on drawing order call
 * Sort before they read the items.
 */
#include "app/render/Renderer3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;

// The demo's view: at (0, 10, -10), looking down 45 degrees, on a 1280 x 720 screen.
class Renderer3DTest : public ::testing::Test {
 protected:
  Renderer3DTest() {
    engine::GameObject& go = world_.CreateGameObject("Main Camera");
    go.GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
    go.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    camera_ = &go.AddComponent<engine::Camera>();
    list_.Reset(1280, 720);
  }

  CameraView View() const { return CameraView::From(*camera_); }

  // Pixel position at scale 1; the depth in z is dropped.
  Vector2 Screen(Vector3 world) const {
    const Vector3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  std::vector<DrawVertex> AllVertices() const {
    std::vector<DrawVertex> out;
    for (const DrawItem& item : list_.Items()) {
      for (const DrawVertex& v : list_.Vertices(item)) out.push_back(v);
    }
    return out;
  }

  engine::World world_;
  // Points at a component of the camera object made in world_, so it is of use only as long as the
  // fixture's world.
  engine::Camera* camera_ = nullptr;
  DrawList list_;
};

// Allows a twentieth of a pixel on each axis for the rounding differences between the two
// projections.
bool Near(Vector2 a, Vector2 b) {
  return std::abs(a.x - b.x) < 0.05f && std::abs(a.y - b.y) < 0.05f;
}

TEST_F(Renderer3DTest, BoxProjectsOntoTheCameraScreenPointsOfItsVisibleFaces) {
  Renderer3D renderer(View(), list_);
  // The last three numbers are half sizes: the box runs from -0.5 to 0.5 in x, 0 to 1 in y and 1.5
  // to 2.5 in z.
  const engine::OrientedBox box{
      {0.0f, 0.5f, 2.0f}, engine::Quaternion::Identity(), {0.5f, 0.5f, 0.5f}};
  renderer.DrawBox(box, engine::Color::Red());

  // Straight ahead, from above: only the top and the front (-z) faces show, 2 quads.
  const std::vector<DrawVertex> vertices = AllVertices();
  // Two quads of two triangles each, with three vertices written out per triangle.
  ASSERT_EQ(vertices.size(), 12u);
  // The corners of those faces, in screen pixels, as the camera itself projects them.
  std::vector<Vector2> expected;
  // Six points cover both faces, since the front's upper edge is also the near edge of the top.
  for (float x : {-0.5f, 0.5f}) {
    for (float y : {0.0f, 1.0f}) expected.push_back(Screen({x, y, 1.5f}));  // front
    expected.push_back(Screen({x, 1.0f, 2.5f}));                            // back of the top
  }
  // This loop rules out stray vertices and the next one rules out missing corners; either alone
  // would let a wrong face through.
  for (const DrawVertex& v : vertices) {
    bool matches = false;
    for (const Vector2& e : expected) matches = matches || Near(v.position, e);
    EXPECT_TRUE(matches) << v.position.x << ", " << v.position.y;
  }
  for (const Vector2& e : expected) {
    bool used = false;
    for (const DrawVertex& v : vertices) used = used || Near(v.position, e);
    EXPECT_TRUE(used) << e.x << ", " << e.y;
  }
}

TEST_F(Renderer3DTest, TopFaceIsTheBrightest) {
  Renderer3D renderer(View(), list_);
  const engine::Color base{0.8f, 0.6f, 0.4f, 1.0f};
  // The red channel is enough to compare, as each call shades the same base colour.
  const float top = renderer.Shade(base, Vector3::Up()).r;
  for (Vector3 n :
       {Vector3::Down(), Vector3::Left(), Vector3::Right(), Vector3::Forward(), Vector3::Back()}) {
    EXPECT_LT(renderer.Shade(base, n).r, top) << n.x << " " << n.y << " " << n.z;
  }
  // Shading changes the light on a colour but must leave its alpha alone.
  EXPECT_EQ(renderer.Shade(base, Vector3::Up()).a, base.a);
}

TEST_F(Renderer3DTest, NearerShapesAreDrawnLater) {
  Renderer3D renderer(View(), list_);
  const engine::Quaternion q = engine::Quaternion::Identity();
  renderer.DrawBox({{0, 0.5f, -2}, q, {0.5f, 0.5f, 0.5f}}, engine::Color::Red());  // near
  renderer.DrawBox({{0, 0.5f, 6}, q, {0.5f, 0.5f, 0.5f}}, engine::Color::Blue());  // far
  // Items are painted in list order, so farther shapes have to come first for nearer ones to cover
  // them. The near box is drawn first above, which makes the sort do the work.
  list_.Sort();
  ASSERT_EQ(list_.Items().size(), 2u);
  const auto first = list_.Vertices(list_.Items()[0])[0].color;
  EXPECT_GT(first.b, first.r);  // the blue, far box first
}

TEST_F(Renderer3DTest, GroundReachingBehindTheCameraGivesOnlyFiniteOnScreenGeometry) {
  Renderer3D renderer(View(), list_);
  // A ground far larger than the view, much of it behind the camera.
  renderer.DrawGround({0.0f, 0.0f, 0.0f}, 200.0f, 8, engine::Color::Green());
  const std::vector<DrawVertex> vertices = AllVertices();
  ASSERT_FALSE(vertices.empty());
  for (const DrawVertex& v : vertices) {
    ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    // Within the clipper's guard band of four half-screens around the centre.
    EXPECT_LE(std::abs(v.position.x - 640.0f), 640.0f * 4.0f + 1.0f);
    // The band runs from -1920 to 3200 in x and from -1080 to 1800 in y, with one pixel of
    // tolerance.
    EXPECT_LE(std::abs(v.position.y - 360.0f), 360.0f * 4.0f + 1.0f);
  }
}

TEST_F(Renderer3DTest, ShapeBehindTheCameraDrawsNothing) {
  Renderer3D renderer(View(), list_);
  // The view direction is about (0, -0.71, 0.71), so this centre, offset (0, 2, -4) from the eye,
  // has a depth of about -4.2 and the whole box is behind.
  renderer.DrawBox({{0, 12, -14}, engine::Quaternion::Identity(), {0.5f, 0.5f, 0.5f}},
                   engine::Color::Red());
  renderer.DrawSphere({0, 12, -13}, engine::Quaternion::Identity(), {1, 1, 1},
                      engine::Color::Red());
  EXPECT_EQ(list_.TriangleCount(), 0u);
}

TEST_F(Renderer3DTest, ConvexSolidsShowOnlyTheirFrontHalf) {
  Renderer3D renderer(View(), list_);
  const Vector3 centre{0.0f, 1.0f, 0.0f};
  renderer.DrawCylinder(centre, engine::Quaternion::Euler(0, 0, 90), 0.5f, 0.4f,
                        engine::Color::Gray(), 16);
  const std::size_t cylinder = list_.TriangleCount();
  // Two caps of 14 triangles and 16 side quads: about half faces the camera.
  EXPECT_GT(cylinder, 8u);
  // All round there would be 2 * 14 + 16 * 2 = 60 triangles, so a cylinder drawn without culling
  // fails here.
  EXPECT_LT(cylinder, 36u);
  renderer.DrawSphere(centre, engine::Quaternion::Identity(), {1, 1, 1}, engine::Color::Gray(), 12);
  // The list still holds the cylinder, so its count is taken off.
  const std::size_t sphere = list_.TriangleCount() - cylinder;
  // 12 x 6 faces, poles as triangles: 120 triangles all round, about half of them shown.
  EXPECT_GT(sphere, 40u);
  // The 120 are 24 triangles at the two poles and 4 rings of 12 quads, which make 96.
  EXPECT_LT(sphere, 80u);
}

TEST_F(Renderer3DTest, LineIsABandOfItsWidthOnTheGround) {
  Renderer3D renderer(View(), list_);
  renderer.DrawLine({-2, 0, 0}, {2, 0, 0}, 0.5f, engine::Color::White());
  const std::vector<DrawVertex> vertices = AllVertices();
  // One quad: the line is a flat band on the ground, reaching 0.25 to each side of its axis in z.
  ASSERT_EQ(vertices.size(), 6u);
  for (Vector3 corner : {Vector3{-2, 0, -0.25f}, Vector3{-2, 0, 0.25f}, Vector3{2, 0, -0.25f},
                         Vector3{2, 0, 0.25f}}) {
    bool used = false;
    for (const DrawVertex& v : vertices) used = used || Near(v.position, Screen(corner));
    EXPECT_TRUE(used) << corner.x << " " << corner.z;
  }
}

TEST_F(Renderer3DTest, PolylineBendKeepsItsWidth) {
  Renderer3D renderer(View(), list_);
  // A right-angle bend: the mitre corner sits sqrt(2) * half width from the bend point.
  const std::array<Vector3, 3> points{Vector3{-2, 0, 0}, Vector3{0, 0, 0}, Vector3{0, 0, 2}};
  renderer.DrawPolyline(points, 0.5f, engine::Color::White());
  // The path runs along +x and then turns to +z, so the outer corner is at +x and -z from the bend
  // and the inner one is opposite. Both are 0.25 * sqrt(2), about 0.35, from the bend point.
  const Vector2 outer = Screen({0.25f, 0.0f, -0.25f});
  const Vector2 inner = Screen({-0.25f, 0.0f, 0.25f});
  bool hasOuter = false, hasInner = false;
  for (const DrawVertex& v : AllVertices()) {
    hasOuter = hasOuter || Near(v.position, outer);
    hasInner = hasInner || Near(v.position, inner);
  }
  EXPECT_TRUE(hasOuter);
  EXPECT_TRUE(hasInner);
}

TEST_F(Renderer3DTest, SoftDiscFadesToClearAtItsRim) {
  Renderer3D renderer(View(), list_);
  renderer.DrawSoftDisc({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0, 0.5f}, 0.5f);
  bool clearRim = false, solidMiddle = false;
  for (const DrawVertex& v : AllVertices()) {
    clearRim = clearRim || v.color.a == 0;
    // Half alpha is 127.5 as a byte value, which rounds to the even 128; the middle must keep it
    // in full.
    solidMiddle = solidMiddle || v.color.a == 128;
  }
  EXPECT_TRUE(clearRim);
  EXPECT_TRUE(solidMiddle);
}

TEST_F(Renderer3DTest, FogBlendsFarColoursTowardsTheFogColour) {
  Renderer3D renderer(View(), list_);
  Fog fog;
  fog.enabled = true;
  fog.color = engine::Color::White();
  fog.start = 5.0f;
  fog.end = 30.0f;
  renderer.SetFog(fog);
  const engine::Quaternion q = engine::Quaternion::Identity();
  renderer.DrawBox({{0, 0.5f, -4}, q, {0.5f, 0.5f, 0.5f}}, engine::Color::Black());  // 9 away
  renderer.DrawBox({{0, 0.5f, 40}, q, {0.5f, 0.5f, 0.5f}}, engine::Color::Black());  // beyond
  // The far box, about 42 deep and past the fog's end, becomes item 0. Black boxes in white fog
  // make the red byte a direct reading of the fog's share: 255 is all fog, and the near box must
  // show some but less than 100 / 255, about 39%.
  list_.Sort();
  ASSERT_EQ(list_.Items().size(), 2u);
  EXPECT_EQ(list_.Vertices(list_.Items()[0])[0].color.r, 255);  // all fog
  const auto nearColor = list_.Vertices(list_.Items()[1])[0].color;
  EXPECT_GT(nearColor.r, 0);
  EXPECT_LT(nearColor.r, 100);
}

TEST_F(Renderer3DTest, PixelScaleMultipliesScreenPositions) {
  Renderer3D renderer(CameraView::From(*camera_, 2.0f), list_);
  renderer.DrawLine({-2, 0, 0}, {2, 0, 0}, 0.5f, engine::Color::White());
  // The camera still projects at scale 1, so the expected corner is doubled here.
  const Vector2 corner = Screen({2, 0, 0.25f}) * 2.0f;
  bool used = false;
  for (const DrawVertex& v : AllVertices()) used = used || Near(v.position, corner);
  EXPECT_TRUE(used);
}

// A face's corner colours are rounded to bytes as Color rounds them: halves to even, and
// out-of-range or missing values clamped.
TEST_F(Renderer3DTest, CornerColoursRoundAsColorDoes) {
  // Below range, both ends, above range and not a number: the cases where clamping decides the
  // byte.
  std::vector<float> values = {-1.0f, 0.0f, 1.0f, 2.0f, std::nanf("")};
  for (int k = 0; k < 256; ++k) {
    for (const float at : {0.0f, 0.25f, 0.5f, 0.75f}) {
      const float v = (static_cast<float>(k) + at) / 255.0f;
      // Each value is tried with its closest floats on both sides. At k + 0.5 these sit on and
      // right beside a rounding tie, where a different rounding rule would show first.
      values.insert(values.end(), {v, std::nextafter(v, 0.0f), std::nextafter(v, 2.0f)});
    }
  }
  Renderer3D renderer(View(), list_);
  // The triangle lies wholly in view, so clipping adds no corners and each face gives exactly
  // three vertices.
  const std::array<Vector3, 3> corners{Vector3{-1.0f, 0.0f, 1.0f}, Vector3{1.0f, 0.0f, 1.0f},
                                       Vector3{0.0f, 0.0f, 2.0f}};
  std::vector<engine::Color> asked;
  // Faces are gathered between BeginShape and EndShape into one shape, and the checks below rely
  // on them coming out in the order they were added.
  renderer.BeginShape();
  for (const float v : values) {
    // Each colour channel gets a different function of v, so mixed-up channels would show as well.
    const engine::Color c{v, 1.0f - v, v * 0.5f, v};
    const std::array<engine::Color, 1> colors{c};
    renderer.AddFace(corners, colors, false, Vector3::Up());
    asked.push_back(c);
  }
  renderer.EndShape(0, 0.0f);
  const std::vector<DrawVertex> vertices = AllVertices();
  // This count must hold before the loop, which finds face i at vertex 3 * i; a dropped face would
  // shift each later comparison.
  ASSERT_EQ(vertices.size(), 3 * asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const engine::Color32 want = asked[i].ToRgba8();
    const engine::Color32 got = vertices[3 * i].color;
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
        << "colour " << i << " (" << asked[i].r << ")";
  }
}

}  // namespace
}  // namespace app
