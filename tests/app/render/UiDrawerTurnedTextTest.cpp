/*
 * Draws a three-glyph label through UiDrawer and checks that its glyphs turn and grow with their
 * element. Each case draws the label twice, once upright at scale 1 and once with the case's turn
 * and scale, and predicts every turned glyph from its upright twin. No font measurement has to be
 * written down, since only the relation between the two drawings is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/render/UiDrawer.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Text.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using engine::Vector2;

struct TurnCase {
  std::string name;
  float degrees;  // about the screen's normal, counter-clockwise
  float scale;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// A label of three glyphs turned and scaled about the middle of its rectangle.
class UiDrawerTurnedTextTest : public test::UiTestScene,
                               public ::testing::WithParamInterface<TurnCase> {
 protected:
  std::vector<GlyphQuad> DrawLabel(float degrees, float scale) {
    engine::GameObject& canvas = MakeCanvas("Canvas").GetGameObject();
    engine::GameObject& label = world.CreateGameObject("Label");
    label.GetTransform().SetParent(&canvas.GetTransform(), false);
    auto& rect = label.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({240.0f, 60.0f});
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("きかん");
    text.SetFontSize(40.0f);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    label.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
    label.GetTransform().SetLocalScale({scale, scale, 1.0f});
    DrawList list;
    list.Reset(kWidth, kHeight);
    UiDrawer().Draw(world, list, 1.0f, atlas.get(), nullptr);
    list.Sort();
    const auto glyphs = GlyphsOf(list, test::ItemsOn(list, DrawLayer::Ui));
    // The test draws twice in one world. If this canvas stayed, the second drawing would also hold
    // the first label's glyphs and the count of three would fail. The glyphs returned are copies,
    // so they outlive the canvas and the list.
    world.DestroyImmediate(canvas);
    return glyphs;
  }
};

TEST_P(UiDrawerTurnedTextTest, GlyphsTurnAndGrowWithTheirElement) {
  const TurnCase& c = GetParam();
  const std::vector<GlyphQuad> upright = DrawLabel(0.0f, 1.0f);
  const std::vector<GlyphQuad> turned = DrawLabel(c.degrees, c.scale);
  ASSERT_EQ(upright.size(), 3u);
  ASSERT_EQ(turned.size(), 3u);
  const float a = c.degrees * engine::MathF::Deg2Rad;
  // The screen's x and y axes after the turn. At 90 degrees along is (0, 1) and across is (-1, 0).
  const Vector2 along{std::cos(a), std::sin(a)};
  const Vector2 across{-std::sin(a), std::cos(a)};
  const Vector2 middle{kWidth / 2.0f, kHeight / 2.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const GlyphQuad& g = turned[i];
    EXPECT_NEAR(g.right.x, along.x, 1e-3f);
    EXPECT_NEAR(g.right.y, along.y, 1e-3f);
    EXPECT_NEAR(g.up.x, across.x, 1e-3f);
    EXPECT_NEAR(g.up.y, across.y, 1e-3f);
    EXPECT_NEAR(g.screen.height, upright[i].screen.height * c.scale, 1.5f * c.scale);
    // Where the upright glyph's middle lies from the label's middle, turned and scaled.
    const Vector2 offset = upright[i].Centre() - middle;
    // For QuarterTurn, a glyph 40 pixels left of the middle (320, 180) has offset (-40, 0) and is
    // expected at (320, 140). For Doubled it is expected at (240, 180).
    const Vector2 expected = middle + (along * offset.x + across * offset.y) * c.scale;
    EXPECT_NEAR(g.Centre().x, expected.x, 1.5f * c.scale);
    EXPECT_NEAR(g.Centre().y, expected.y, 1.5f * c.scale);
  }
}

// Upright repeats the reference drawing, so it also shows that a second drawing in the same world
// matches the first.
INSTANTIATE_TEST_SUITE_P(
    Turns, UiDrawerTurnedTextTest,
    ::testing::Values(TurnCase{"Upright", 0.0f, 1.0f}, TurnCase{"TiltedStamp", -18.0f, 1.0f},
                      TurnCase{"QuarterTurn", 90.0f, 1.0f}, TurnCase{"Doubled", 0.0f, 2.0f},
                      TurnCase{"TiltedAndShrunk", 30.0f, 0.8f}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace app
