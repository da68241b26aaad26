/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a rect, a
 * local position and world corners, and how it takes in changes made directly on its Transform.
 * The fixture builds one parent rect at the origin; most tests hang a child under it, change one
 * side and read the result from the other. Local positions are measured from the parent's pivot,
 * with y upwards. After a parent resize or a reparent, a query on the child or ForceUpdate lays it
 * out again before its Transform is read.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;
using test::MakeRect;
using test::RectPlacement;

// A 400 x 200 parent with its pivot in the middle, so its rect is (-200, -100, 400, 200).
class RectTransformTest : public ::testing::Test {
 protected:
  // The parent has no rect above it, so its anchors span nothing and the size delta alone gives
  // its size.
  RectTransformTest() {
    GameObject& go = world.CreateGameObject("Parent");
    parent = &go.AddComponent<RectTransform>();
    parent->SetSizeDelta({400.0f, 200.0f});
  }

  // The world holds the parent object, so the pointer below is good only as long as this member
  // lives.
  World world;
  RectTransform* parent = nullptr;
};

// The placement lists anchor min, anchor max, pivot, anchored position and size delta, in that
// order.
struct PlacementCase {
  const char* name;
  RectPlacement placement;
  Rect rect;              // own space
  Vector2 localPosition;  // the pivot in the parent's space
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class RectPlacementTest : public RectTransformTest,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RectPlacementTest, RectAndPivotFollowAnchorsPivotAndSize) {
  const PlacementCase& c = GetParam();
  RectTransform& rect = MakeRect(parent->GetGameObject(), "Child", c.placement);
  ExpectNear(rect.GetRect(), c.rect);
  const Vector3 local = rect.GetTransform().LocalPosition();
  ExpectNear(Vector2{local.x, local.y}, c.localPosition);
  // The world corners are the rect placed at the pivot (the parent sits at the origin).
  const auto corners = rect.GetWorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right, which together fix an unrotated rect.
  ExpectNear(corners[0],
             Vector3{c.localPosition.x + c.rect.xMin(), c.localPosition.y + c.rect.yMin(), 0});
  ExpectNear(corners[2],
             Vector3{c.localPosition.x + c.rect.xMax(), c.localPosition.y + c.rect.yMax(), 0});
}

// Size is the anchor span plus the size delta, and the pivot lies at the matching point of the
// anchor span plus the anchored position. For StretchedWithMargins the span is 400 x 200, so the
// size is 380 x 160 and the rect starts at half of that, (-190, -80). For StretchedFromItsCorner
// the pivot refers to the parent's corner (-200, -100), and adding (10, 10) gives (-190, -90).
// TopBar has no vertical span, so its height is the 60 of the delta and it hangs down from y 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacementTest,
    ::testing::Values(PlacementCase{"Centred",
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},
                                    {-50, -25, 100, 50},
                                    {10, 20}},
                      PlacementCase{"BottomLeftCorner",
                                    {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}},
                                    {0, 0, 100, 50},
                                    {-195, -95}},
                      PlacementCase{"TopRightCorner",
                                    {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}},
                                    {-50, -50, 50, 50},
                                    {190, 90}},
                      PlacementCase{"StretchedWithMargins",
                                    {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}},
                                    {-190, -80, 380, 160},
                                    {0, 0}},
                      PlacementCase{"TopBar",
                                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}},
                                    {-200, -60, 400, 60},
                                    {0, 100}},
                      PlacementCase{"StretchedFromItsCorner",
                                    {{0, 0}, {1, 1}, {0, 0}, {10, 10}, {-20, -20}},
                                    {0, 0, 380, 180},
                                    {-190, -90}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, AParentPivotOffTheMiddleShiftsTheAnchors) {
  parent->SetPivot({0.0f, 0.0f});  // parent rect (0, 0, 400, 200)
  RectTransform& child = MakeRect(parent->GetGameObject(), "Child", {});
  const Vector3 local = child.GetTransform().LocalPosition();
  // The default anchors sit in the middle of the parent, and with the parent's pivot in its lower
  // left corner that middle is at half of 400 x 200.
  ExpectNear(Vector2{local.x, local.y}, {200.0f, 100.0f});
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Each setter must change size and position together, or the opposite corner would shift. The
  // lower left ends at (-200 + 10, -100 + 20) and the upper right at (200 - 30, 100 - 40), which
  // leaves a size of 360 x 140.
  child.SetOffsetMin({10.0f, 20.0f});
  child.SetOffsetMax({-30.0f, -40.0f});
  ExpectNear(child.OffsetMin(), {10.0f, 20.0f});
  ExpectNear(child.OffsetMax(), {-30.0f, -40.0f});
  const auto corners = child.GetWorldCorners();
  ExpectNear(corners[0], Vector3{-190.0f, -80.0f, 0.0f});
  ExpectNear(corners[2], Vector3{170.0f, 60.0f, 0.0f});
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsCountsTheAnchorSpan) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  // Axis 0 is the width and 1 the height. The anchors span half of 400 and all of 200, so both
  // spans are 200 and a size of 150 needs a delta of -50.
  child.SetSizeWithCurrentAnchors(0, 150.0f);
  child.SetSizeWithCurrentAnchors(1, 150.0f);
  EXPECT_FLOAT_EQ(child.GetRect().width, 150.0f);
  EXPECT_FLOAT_EQ(child.GetRect().height, 150.0f);
  ExpectNear(child.SizeDelta(), {-50.0f, -50.0f});
}

TEST_F(RectTransformTest, ACornerAnchoredChildFollowsItsParentsResize) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
  // The parent's upper right corner goes from (200, 100) to (300, 150), and the child stays 10
  // inside it.
  parent->SetSizeDelta({600.0f, 300.0f});
  // The next query lays it out again against the new parent rect.
  ExpectNear(child.GetWorldCorners()[2], Vector3{290.0f, 140.0f, 0.0f});
  // Layout rewrites the local position here, and that must not be taken for a move made by the
  // caller.
  ExpectNear(child.AnchoredPosition(), {-10.0f, -10.0f});
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPositionAndKeepsZ) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
  // The anchor corner is at (200, 100), so a pivot at (100, 50) means an anchored position of
  // (-100, -50).
  child.GetTransform().SetLocalPosition({100.0f, 50.0f, 7.0f});
  ExpectNear(child.AnchoredPosition(), {-100.0f, -50.0f});
  parent->SetSizeDelta({600.0f, 300.0f});
  // The moved position has become the anchored one, so it is kept against the new corner: (300,
  // 150) less (100, 50) is (200, 100). Layout sets only x and y, which leaves z at 7.
  child.ForceUpdate();
  const Vector3 local = child.GetTransform().LocalPosition();
  ExpectNear(local, Vector3{200.0f, 100.0f, 7.0f});
}

TEST_F(RectTransformTest, AWorldMoveIsHonoured) {
  RectTransform& child = MakeRect(parent->GetGameObject(), "Child", {});
  // The parent is at the origin without turn or scale and the anchors are in its middle, so world,
  // local and anchored positions share the same numbers.
  child.GetTransform().SetPosition({30.0f, 40.0f, 0.0f});
  ExpectNear(child.AnchoredPosition(), {30.0f, 40.0f});
}

TEST_F(RectTransformTest, AReparentKeepingTheWorldPlaceKeepsTheRectWhereItWas) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
  GameObject& other = world.CreateGameObject("Other");
  other.AddComponent<RectTransform>().SetSizeDelta({50.0f, 50.0f});  // rect (-25, -25, 50, 50)
  other.GetTransform().SetPosition({-100.0f, 0.0f, 0.0f});

  // The pivot stays at world (190, 90), which is (290, 90) from the new parent at (-100, 0). The
  // new anchor corner is at (25, 25), so the anchored position has to become (265, 65).
  child.GetTransform().SetParent(&other.GetTransform(), true);
  ExpectNear(child.GetWorldCorners()[2], Vector3{190.0f, 90.0f, 0.0f});
  ExpectNear(child.AnchoredPosition(), {265.0f, 65.0f});
}

TEST_F(RectTransformTest, AReparentKeepingTheLocalValuesKeepsTheAnchoredPosition) {
  RectTransform& child =
      MakeRect(parent->GetGameObject(), "Child", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
  GameObject& other = world.CreateGameObject("Other");
  other.AddComponent<RectTransform>().SetSizeDelta({50.0f, 50.0f});

  // The old local position (190, 90) must not count as a move here, which would give (165, 65).
  // The anchored (-10, -10) wins and is applied to the new corner (25, 25), giving (15, 15).
  child.GetTransform().SetParent(&other.GetTransform(), false);
  child.ForceUpdate();
  ExpectNear(child.AnchoredPosition(), {-10.0f, -10.0f});
  ExpectNear(child.GetWorldCorners()[2], Vector3{15.0f, 15.0f, 0.0f});
}

TEST_F(RectTransformTest, TheFirstLayoutPlacesByTheAnchoredPosition) {
  GameObject& go = world.CreateGameObject("Child");
  go.GetTransform().SetParent(&parent->GetTransform(), false);
  // Set before the component exists, so there is no anchored position yet that this could change.
  // The first layout replaces x and y and keeps z.
  go.GetTransform().SetLocalPosition({70.0f, 80.0f, 3.0f});
  RectTransform& child = go.AddComponent<RectTransform>();
  ExpectNear(go.GetTransform().LocalPosition(), Vector3{0.0f, 0.0f, 3.0f});
  ExpectNear(child.AnchoredPosition(), {0.0f, 0.0f});
}

TEST_F(RectTransformTest, SettingTheAnchoredPositionOverridesATransformMove) {
  RectTransform& child = MakeRect(parent->GetGameObject(), "Child", {});
  child.GetTransform().SetLocalPosition({100.0f, 100.0f, 0.0f});
  // The earlier move has not been read back through the rect, and the explicit value must replace
  // it rather than add to it.
  child.SetAnchoredPosition({5.0f, 6.0f});
  const Vector3 local = child.GetTransform().LocalPosition();
  ExpectNear(Vector2{local.x, local.y}, {5.0f, 6.0f});
}

TEST_F(RectTransformTest, WorldCornersFollowTheParentsScaleAndRotation) {
  parent->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
  parent->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
  // With the pivot in its own corner the child's rect is (0, 0, 20, 10), set at (10, 0), so its
  // far corner is (30, 10) in the parent's space.
  RectTransform& child = MakeRect(parent->GetGameObject(), "Child",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 0}, {20, 10}});
  const auto corners = child.GetWorldCorners();
  // Local (10, 0) scaled by 2 and turned a quarter counter-clockwise: (0, 20).
  ExpectNear(corners[0], Vector3{0.0f, 20.0f, 0.0f});
  // Local (30, 10): (-20, 60).
  ExpectNear(corners[2], Vector3{-20.0f, 60.0f, 0.0f});
}

TEST_F(RectTransformTest, ARectUnderAPlainTransformMeasuresAgainstNothing) {
  GameObject& plain = world.CreateGameObject("Plain");
  // A parent without a RectTransform gives an anchor span of zero even for stretched anchors, so
  // the size is the delta itself, centred on the pivot.
  RectTransform& child = MakeRect(plain, "Child", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 20}});
  ExpectNear(child.GetRect(), Rect{-5, -10, 10, 20});
}

}  // namespace
}  // namespace engine
