/*
 * Builds small scenes of box colliders in a World and queries them through its Physics service
 * with rays, moving spheres and stationary spheres or boxes. The tests cover what the queries add
 * to the plain box geometry: transforms, layers, trigger settings, sorting, and which colliders
 * take part as objects are switched on, off or destroyed. Most queries run without a Step after
 * the scene is built, so they must see new colliders and changed transforms at once. Only
 * destruction needs a Step before it shows.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/math/MathPrinters.h"

namespace engine {
namespace {

constexpr float kSqrt2 = 1.41421356f;

// Every test gets a fresh fixture, so colliders and changed Physics settings never carry over from
// one test to the next.
class PhysicsTest : public ::testing::Test {
 protected:
  // A box collider of the given size on a new object at position, on a layer.
  BoxCollider& AddBox(const std::string& name, Vector3 position, Vector3 size = {2, 2, 2},
                      int layer = 0) {
    GameObject& go = world.CreateGameObject(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition(position);
    BoxCollider& box = go.AddComponent<BoxCollider>();
    // The size is the full edge length: the default of 2 reaches 1 to each side of the centre.
    // OverlapBox and CheckBox take half lengths instead.
    box.size = size;
    return box;
  }

  // Turns hits into object names so that a whole result, order included, can be compared at once.
  // Each hit must still have a live collider, since gameObject() is dereferenced without a check.
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.gameObject()->Name());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<BoxCollider*>& found) {
    std::vector<std::string> out;
    for (const BoxCollider* c : found) out.push_back(c->GetGameObject().Name());
    return out;
  }

  World world;
  // Must stay below world, because members are initialised in declaration order and this reference
  // is taken from it.
  Physics& physics = world.Service<Physics>();
};

TEST_F(PhysicsTest, RaycastHitsATurnedBoxAtTheRightPoint) {
  BoxCollider& box = AddBox("diamond", {10, 0, 0});
  box.GetTransform().SetRotation(Quaternion::AngleAxis(45, Vector3::Up()));
  // The direction passed below has length 3, yet the distance is expected in world units. Without
  // normalising, the result would be a third of 10.5 - sqrt(2).
  RaycastHit hit;
  // See OrientedBoxTest: the face x = z - sqrt(2) around the box centre.
  ASSERT_TRUE(physics.Raycast({0, 0, 0.5f}, {3, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 10.5f - kSqrt2, 1e-4f);
  EXPECT_NEAR(hit.point.x, 10.5f - kSqrt2, 1e-4f);
  EXPECT_NEAR(hit.point.z, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1 / kSqrt2, 1e-4f);
  EXPECT_NEAR(hit.normal.z, 1 / kSqrt2, 1e-4f);
  EXPECT_EQ(hit.collider.Get(), &box);
  EXPECT_EQ(hit.gameObject(), &box.GetGameObject());
  EXPECT_EQ(hit.transform(), &box.GetTransform());
}

TEST_F(PhysicsTest, ColliderFollowsParentScaleAndItsOwnCentre) {
  GameObject& parent = world.CreateGameObject("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 1, 1});
  BoxCollider& box = AddBox("child", {0, 0, 0}, {1, 1, 1});
  // With false the child keeps its local position of zero and so lands on the parent at x = 10,
  // taking on the parent's scale. Keeping the world position would leave it at the origin.
  box.GetTransform().SetParent(&parent.GetTransform(), false);
  box.center = {0.5f, 0, 0};
  // World box: centre 10 + 2 * 0.5 = 11, half width 2 * 0.5 = 1, so x from 10 to 12.
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  // A second ray from the other side measures the far face, 20 - 12 = 8. Together the two
  // distances pin down both the centre and the width.
  ASSERT_TRUE(physics.Raycast({20, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  EXPECT_EQ(box.WorldCenter(), Vector3(11, 0, 0));
}

// The first box spans -1 to 1 around the ray's start and is left out entirely, its exit face
// included. The second begins at x = 4.
TEST_F(PhysicsTest, RayStartingInsideABoxHitsOnlyWhatLiesAhead) {
  AddBox("around", {0, 0, 0});
  AddBox("ahead", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "ahead");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0})), std::vector<std::string>{"ahead"});
}

TEST_F(PhysicsTest, LayerMaskPicksTheLayers) {
  AddBox("near8", {3, 0, 0}, {1, 1, 1}, 8);
  AddBox("mid9", {6, 0, 0}, {1, 1, 1}, 9);
  AddBox("far31", {9, 0, 0}, {1, 1, 1}, 31);
  struct Case {
    int mask;
    const char* first;  // nullptr: no hit
  };
  const Case cases[] = {
      {Physics::AllLayers, "near8"},
      {1 << 9, "mid9"},
      {(1 << 9) | (1 << 31), "mid9"},
      {static_cast<int>(1u << 31), "far31"},
      {~(1 << 8), "mid9"},
      {1 << 2, nullptr},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = physics.Raycast({0, 0, 0}, {1, 0, 0}, hit, MathF::Infinity, c.mask);
    ASSERT_EQ(any, c.first != nullptr) << c.mask;
    if (any) {
      EXPECT_EQ(hit.gameObject()->Name(), c.first) << c.mask;
    }
  }
}

TEST_F(PhysicsTest, RaycastAllIsSortedNearestFirstAndStopsAtMaxDistance) {
  // Created out of distance order on purpose, so a result in creation order would fail. The box
  // named aside lies 5 up and is missed by the ray.
  AddBox("far", {9, 0, 0}, {1, 1, 1});
  AddBox("near", {3, 0, 0}, {1, 1, 1});
  AddBox("middle", {6, 0, 0}, {1, 1, 1});
  AddBox("aside", {6, 5, 0}, {1, 1, 1});
  std::vector<RaycastHit> hits = physics.RaycastAll({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"near", "middle", "far"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);
  // The far box's face is at 9 - 0.5 = 8.5, beyond the limit of 8, while the middle one at 5.5
  // stays.
  EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0}, 8.0f)),
            (std::vector<std::string>{"near", "middle"}));
  // The single query takes the nearest, not the first made.
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "near");
}

// Both boxes fill the same space, so distance cannot decide. The sort must be stable, and the
// single query must replace its best hit only for a strictly nearer one.
TEST_F(PhysicsTest, EqualDistancesKeepTheOrderTheCollidersWoke) {
  AddBox("first", {5, 0, 0}, {1, 1, 1});
  AddBox("second", {5, 0, 0}, {1, 1, 1});
  EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0})),
            (std::vector<std::string>{"first", "second"}));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "first");
}

TEST_F(PhysicsTest, ZeroDirectionAndNegativeDistanceHitNothing) {
  AddBox("box", {0, 0, 3});
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));
  // The box face at z = 2 lies 5 ahead of this start, so only the negative limit prevents a hit.
  EXPECT_FALSE(physics.Raycast({0, 0, -3}, {0, 0, 1}, hit, -1.0f));
  EXPECT_TRUE(physics.RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
  EXPECT_FALSE(physics.SphereCast({0, 0, -3}, 0.5f, {0, 0, 0}, hit));
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveObjectsCount) {
  BoxCollider& disabled = AddBox("disabled", {3, 0, 0}, {1, 1, 1});
  disabled.SetEnabled(false);
  BoxCollider& inactiveParentChild = AddBox("child of inactive", {4, 0, 0}, {1, 1, 1});
  GameObject& parent = world.CreateGameObject("parent");
  inactiveParentChild.GetTransform().SetParent(&parent.GetTransform());
  parent.SetActive(false);
  AddBox("live", {6, 0, 0}, {1, 1, 1});
  EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0})), std::vector<std::string>{"live"});

  // Both colliders return without a Step, and the list is again ordered by distance: 2.5, 3.5,
  // 5.5.
  disabled.SetEnabled(true);
  parent.SetActive(true);
  EXPECT_EQ(Names(physics.RaycastAll({0, 0, 0}, {1, 0, 0})),
            (std::vector<std::string>{"disabled", "child of inactive", "live"}));
}

TEST_F(PhysicsTest, ColliderAddedToAnInactiveObjectJoinsWhenItWakes) {
  GameObject& go = world.CreateGameObject("late");
  go.SetActive(false);
  go.GetTransform().SetPosition({0, 0, 5});
  go.AddComponent<BoxCollider>();
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  go.SetActive(true);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The size is left at its default here; 4.5 means the box is 1 deep, with its near face half a
  // unit before z = 5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, DestroyedCollidersLeaveTheQueriesAndTheirHitsReadEmpty) {
  BoxCollider& box = AddBox("doomed", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  world.Destroy(box.GetGameObject());
  // Still there until the frame's destruction step, like any destroyed object.
  EXPECT_TRUE(physics.CheckSphere({0, 0, 5}, 0.1f));
  world.Step();
  // The hit was filled before the destruction, so its collider reference must notice that the
  // target is gone instead of dangling. These checks come before hit is passed to another query.
  EXPECT_FALSE(hit.collider);
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_EQ(hit.transform(), nullptr);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FALSE(physics.CheckSphere({0, 0, 5}, 0.1f));
}

TEST_F(PhysicsTest, TriggersAreHitUnlessSwitchedOff) {
  BoxCollider& trigger = AddBox("trigger", {3, 0, 0}, {1, 1, 1});
  trigger.isTrigger = true;
  AddBox("solid", {6, 0, 0}, {1, 1, 1});
  const Vector3 o{0, 0, 0}, d{1, 0, 0};
  const float inf = MathF::Infinity;
  const int all = Physics::AllLayers;
  EXPECT_EQ(Names(physics.RaycastAll(o, d)), (std::vector<std::string>{"trigger", "solid"}));
  EXPECT_EQ(Names(physics.RaycastAll(o, d, inf, all, QueryTriggerInteraction::Ignore)),
            std::vector<std::string>{"solid"});
  // This setting applies only where a call leaves the trigger argument out. An explicit Ignore or
  // Collide wins over it, as the calls on both sides of this line show.
  physics.queriesHitTriggers = false;
  EXPECT_EQ(Names(physics.RaycastAll(o, d)), std::vector<std::string>{"solid"});
  EXPECT_EQ(Names(physics.RaycastAll(o, d, inf, all, QueryTriggerInteraction::Collide)),
            (std::vector<std::string>{"trigger", "solid"}));
  EXPECT_FALSE(physics.CheckSphere({3, 0, 0}, 0.1f));
  EXPECT_TRUE(physics.CheckSphere({3, 0, 0}, 0.1f, all, QueryTriggerInteraction::Collide));
  RaycastHit hit;
  ASSERT_TRUE(physics.SphereCast(o, 0.2f, d, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "solid");
}

TEST_F(PhysicsTest, SphereCastStopsOneRadiusShortAndReportsTheContact) {
  AddBox("wall", {0, 0, 10}, {2, 2, 2}, 10);
  AddBox("other layer", {0, 0, 5}, {2, 2, 2}, 8);
  RaycastHit hit;
  // The sphere's centre stops 0.5 before the face at z = 9.
  ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, MathF::Infinity, 1 << 10));
  EXPECT_EQ(hit.gameObject()->Name(), "wall");
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  EXPECT_EQ(hit.point, Vector3(0, 0, 9));
  EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
  EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.4f, 1 << 10));
  // Past the edge at x = 1, 0.3 out: the edge stops it later than the face would.
  ASSERT_TRUE(physics.SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, hit, MathF::Infinity, 1 << 10));
  // Contact comes when 0.3^2 + dz^2 = 0.5^2, so the centre is dz = 0.4 before the edge, against
  // 0.5 for a flat face.
  EXPECT_NEAR(hit.distance, 9.0f - 0.4f, 1e-4f);
  EXPECT_EQ(hit.point, Vector3(1, 0, 9));

  // With the default mask both layers count: the nearer box is met at 4 - 0.5 = 3.5, the wall at
  // 8.5.
  std::vector<RaycastHit> all = physics.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1});
  EXPECT_EQ(Names(all), (std::vector<std::string>{"other layer", "wall"}));
}

TEST_F(PhysicsTest, SphereCastThatStartsInContactHitsAtDistanceZero) {
  AddBox("box", {0, 0, 0});
  AddBox("beyond", {0, 0, 10});
  RaycastHit hit;
  // The centre is only 0.2 from the face at z = 1, less than the radius, so the box counts even
  // though the sphere is moving away from it. The point is then the starting centre and the normal
  // is the reversed direction, not the face's own normal (0, 0, 1).
  ASSERT_TRUE(physics.SphereCast({0, 0, 1.2f}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "box");
  EXPECT_FLOAT_EQ(hit.distance, 0.0f);
  EXPECT_EQ(hit.point, Vector3(0, 0, 1.2f));
  EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
}

TEST_F(PhysicsTest, OverlapSphereAndBox) {
  AddBox("a", {0, 0, 0}, {2, 2, 2}, 9);
  AddBox("b", {4, 0, 0}, {2, 2, 2}, 10);
  BoxCollider& turned = AddBox("turned", {0, 0, 4}, {2, 2, 2}, 10);
  turned.GetTransform().SetRotation(Quaternion::AngleAxis(45, Vector3::Up()));
  // The sphere at (2, 0, 0) touches a at x = 1 and b at x = 3 with radius 1.
  EXPECT_EQ(Names(physics.OverlapSphere({2, 0, 0}, 1.001f)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Names(physics.OverlapSphere({2, 0, 0}, 1.001f, 1 << 10)),
            std::vector<std::string>{"b"});
  EXPECT_TRUE(physics.OverlapSphere({2, 0, 0}, 0.999f).empty());
  // The turned box reaches down to z = 4 - sqrt(2) = 2.586 on its corner.
  EXPECT_TRUE(physics.CheckSphere({0, 0, 2.5f}, 0.1f, 1 << 10));
  EXPECT_FALSE(physics.CheckSphere({0, 0, 2.4f}, 0.1f, 1 << 10));

  // The half length 1.01 spans x from 0.99 to 3.01, just into both boxes; 0.99 leaves a gap of
  // 0.01 on each side.
  EXPECT_EQ(Names(physics.OverlapBox({2, 0, 0}, {1.01f, 0.1f, 0.1f})),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(physics.OverlapBox({2, 0, 0}, {0.99f, 0.1f, 0.1f}).empty());
  // Turned 45 degrees, the query box reaches only 1.3 cos 45 + 0.1 sin 45 = 0.99 either side.
  EXPECT_TRUE(physics.CheckBox({2, 0, 0}, {1.3f, 0.1f, 0.1f}));
  EXPECT_FALSE(
      physics.CheckBox({2, 0, 0}, {1.3f, 0.1f, 0.1f}, Quaternion::AngleAxis(45, Vector3::Up())));
}

}  // namespace
}  // namespace engine
