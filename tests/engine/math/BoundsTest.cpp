/*
 * Checks ray casting, growth, containment and overlap of an axis-aligned box against worked
 * numbers. The ray test runs one fixed box through a table of rays. The second test grows a single
 * box midway, so its later assertions depend on the earlier call to Encapsulate.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

struct RayCase {
  Vector3 origin, direction;
  bool hit;
  float distance;
};

TEST(BoundsTest, IntersectRay) {
  // The second triple is the half size, not the full size: the box spans -1 to 1 on each axis, so
  // a ray from x = -5 meets it after 4.
  const Bounds box{{0, 0, 0}, {1, 1, 1}};
  const RayCase cases[] = {
      {{-5, 0, 0}, {2, 0, 0}, true, 4.0f},         // direction length does not matter
      {{0, 0, 0}, {0, 1, 0}, true, 0.0f},          // starts inside
      {{-5, 0, 0}, {-1, 0, 0}, false, 0.0f},       // pointing away
      {{-5, 2, 0}, {1, 0, 0}, false, 0.0f},        // parallel, outside the slab
      {{-5, 1, 0}, {1, 0, 0}, true, 4.0f},         // grazes the top face
      {{-3, -3, 0}, {1, 1, 0}, true, 2.8284271f},  // through the edge at (-1,-1)
      {{-3, 0, -3}, {1, 0, 3}, false, 0.0f},       // passes beside it
      {{0, 0, -5}, {0, 0, 0}, false, 0.0f},        // no direction
  };
  for (const RayCase& c : cases) {
    float distance = -1.0f;
    bool hit = box.IntersectRay(c.origin, c.direction, distance);
    EXPECT_EQ(hit, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
    // Distance is compared only on an agreed hit; nothing is expected of the output value on a
    // miss.
    if (hit && c.hit) {
      EXPECT_NEAR(distance, c.distance, 1e-5f);
    }
  }
}

TEST(BoundsTest, ContainsEncapsulateIntersects) {
  Bounds b = Bounds::FromCenterSize({1, 0, 0}, {2, 2, 2});
  EXPECT_EQ(b.Min(), Vector3(0, -1, -1));
  EXPECT_EQ(b.Max(), Vector3(2, 1, 1));
  EXPECT_TRUE(b.Contains({2, 1, 1}));  // surface counts
  EXPECT_FALSE(b.Contains({2.01f, 0, 0}));
  // Moves only the sides that the point lies beyond: max x goes from 2 to 5 and min y from -1 to
  // -3.
  b.Encapsulate(Vector3(5, -3, 0));
  EXPECT_EQ(b.Min(), Vector3(0, -3, -1));
  EXPECT_EQ(b.Max(), Vector3(5, 1, 1));
  EXPECT_EQ(b.Size(), Vector3(5, 4, 2));
  EXPECT_TRUE(b.Intersects(Bounds::FromMinMax({5, 1, 1}, {6, 2, 2})));  // touching
  EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({5.1f, 0, 0}, {6, 1, 1})));
  EXPECT_EQ(b.ClosestPoint({10, 0, 0}), Vector3(5, 0, 0));
}

}  // namespace
}  // namespace engine
