#include "app/render/PolygonClipper.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/math/Matrix4x4.h"

namespace app {
namespace {

constexpr float kNear = 0.5f;
constexpr float kFar = 100.0f;

// A camera-space point (x right, y up, z forward) projected like the engine's cameras.
ClipVertex At(float x, float y, float z, engine::Color color = engine::Color::White()) {
  const engine::Matrix4x4 projection =
      engine::Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, kNear, kFar);
  ClipVertex v;
  v.clip = projection * engine::Vector4{x, y, z, 1.0f};
  v.color = color;
  v.viewDepth = z;
  return v;
}

TEST(PolygonClipperTest, TriangleCrossingTheNearPlaneKeepsOnlyWhatIsInFront) {
  PolygonClipper clipper;
  // One corner 2 units behind the eye, two in front.
  const std::array<ClipVertex, 3> triangle{At(-1, 0, 4), At(1, 0, 4), At(0, 0, -2)};
  const auto& out = clipper.Clip(triangle);
  ASSERT_EQ(out.size(), 4u);  // the tip is cut off: a quad
  for (const ClipVertex& v : out) {
    EXPECT_GE(v.clip.z + v.clip.w, -1e-4f);  // not behind the near plane
    EXPECT_GE(v.clip.w, kNear - 1e-4f);      // safe to divide by
    EXPECT_GE(v.viewDepth, kNear - 1e-4f);
  }
  // The two new corners lie on the near plane.
  int onNear = 0;
  for (const ClipVertex& v : out) onNear += std::abs(v.viewDepth - kNear) < 1e-3f ? 1 : 0;
  EXPECT_EQ(onNear, 2);
}

TEST(PolygonClipperTest, AttributesAreInterpolatedAlongTheCut) {
  PolygonClipper clipper;
  const engine::Color red = engine::Color::Red();
  const engine::Color blue = engine::Color::Blue();
  // The edge from z = 4.5 (red) to z = -3.5 (blue) meets the near plane at 1/2 of its length.
  const std::array<ClipVertex, 3> triangle{At(0, 0, 4.5f, red), At(1, 0, 4.5f, red),
                                           At(0, 0, -3.5f, blue)};
  const auto& out = clipper.Clip(triangle);
  bool found = false;
  for (const ClipVertex& v : out) {
    if (std::abs(v.viewDepth - kNear) < 1e-3f && std::abs(v.clip.x) < 1e-4f) {
      EXPECT_NEAR(v.color.r, 0.5f, 1e-3f);
      EXPECT_NEAR(v.color.b, 0.5f, 1e-3f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST(PolygonClipperTest, PolygonWhollyBehindTheEyeVanishes) {
  PolygonClipper clipper;
  const std::array<ClipVertex, 3> triangle{At(-1, 0, -1), At(1, 0, -1), At(0, 1, 0.2f)};
  EXPECT_TRUE(clipper.Clip(triangle).empty());
}

TEST(PolygonClipperTest, PolygonInsideComesBackUnchanged) {
  PolygonClipper clipper;
  const std::array<ClipVertex, 4> quad{At(-1, -1, 5), At(1, -1, 5), At(1, 1, 6), At(-1, 1, 6)};
  const auto& out = clipper.Clip(quad);
  ASSERT_EQ(out.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].clip.x, quad[i].clip.x);
    EXPECT_EQ(out[i].clip.w, quad[i].clip.w);
  }
}

TEST(PolygonClipperTest, FarSidesAreCutAtTheGuardBand) {
  PolygonClipper clipper(2.0f);
  // Reaches far to the right of the view at depth 1.
  const std::array<ClipVertex, 3> triangle{At(0, 0, 1), At(500, 0, 1), At(0, 1, 1)};
  const auto& out = clipper.Clip(triangle);
  ASSERT_GE(out.size(), 3u);
  for (const ClipVertex& v : out) EXPECT_LE(v.clip.x / v.clip.w, 2.0f + 1e-4f);
}

TEST(PolygonClipperTest, BeyondTheFarPlaneIsCut) {
  PolygonClipper clipper;
  const std::array<ClipVertex, 3> triangle{At(0, 0, 50), At(1, 0, 50), At(0, 0, 200)};
  const auto& out = clipper.Clip(triangle);
  ASSERT_FALSE(out.empty());
  for (const ClipVertex& v : out) EXPECT_LE(v.viewDepth, kFar + 1e-2f);
}

}  // namespace
}  // namespace app
