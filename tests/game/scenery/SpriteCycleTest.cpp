/*
 * Checks how a strip of sprites is laid end to end and scrolled as a loop. Setting position()
 * shifts the layout by the position's remainder over the total width, and a sprite that has run
 * off one end moves by a whole width to the other. Make builds and activates the strip, and Xs
 * reads the local x of the pieces in the order they were added, not the order they stand in. Tests
 * that change the sprites afterwards expect the next position() call to measure the strip again.
 */
#include "game/scenery/SpriteCycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/sprite/SpriteRenderer.h"

namespace game {
namespace {

// A strip of pieces `widths` units wide (100 pixels per unit, pivot at the left edge).
class SpriteCycleTest : public ::testing::Test {
 protected:
  SpriteCycle& Make(const std::vector<float>& widths, float offset = 0.0f, float scaleX = 1.0f) {
    // Inactive until the sprites and offset are in place, because the strip must be laid out once
    // Make returns: the first test reads it without a step or a position() call.
    strip.SetActive(false);
    strip.GetTransform().SetLocalScale({scaleX, 1.0f, 1.0f});
    SpriteCycle& cycle = strip.AddComponent<SpriteCycle>();
    for (float w : widths) {
      engine::GameObject& piece = world.CreateGameObject("Piece");
      piece.GetTransform().SetParent(&strip.GetTransform(), false);
      auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
      // A width of 0 here means a renderer with no sprite at all, not a sprite of zero width.
      if (w > 0.0f) {
        engine::Sprite sprite;
        sprite.rect = {0, 0, w * 100.0f, 100.0f};
        sprite.pivot = {0.0f, 0.0f};
        renderer.sprite = sprite;
      }
      pieces.push_back(&renderer);
      cycle.spriteRenderers.emplace_back(renderer);
    }
    cycle.offset = offset;
    strip.SetActive(true);
    return cycle;
  }

  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (auto* p : pieces) xs.push_back(p->GetTransform().LocalPosition().x);
    return xs;
  }

  engine::World world;
  engine::GameObject& strip = world.CreateGameObject("Strip");
  std::vector<engine::SpriteRenderer*> pieces;
};

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected) {
  // A size mismatch returns from this helper, before the loop could index past the end of actual.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "sprite " << i;
  }
}

TEST_F(SpriteCycleTest, CreationLaysTheStripOutFromZero) {
  SpriteCycle& cycle = Make({10, 5, 20});
  EXPECT_FLOAT_EQ(cycle.totalWidth, 35.0f);
  EXPECT_EQ(cycle.position(), 0.0f);
  ExpectXs(Xs(), {0, 10, 15});
}

struct WrapCase {
  const char* name;
  float position;
  std::vector<float> xs;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class SpriteCycleWrapTest : public SpriteCycleTest,
                            public ::testing::WithParamInterface<WrapCase> {};

TEST_P(SpriteCycleWrapTest, SpritesThatRunOffOneEndComeBackAtTheOther) {
  SpriteCycle& cycle = Make({10, 10, 10});
  cycle.position(GetParam().position);
  EXPECT_FLOAT_EQ(cycle.position(), GetParam().position);
  ExpectXs(Xs(), GetParam().xs);
}

// The total width is 30. At 25 the raw places are 25, 35 and 45, and the two past 30 come back to
// 5 and 15. 95 leaves a remainder of 5, and -95 leaves -5, so the remainder keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Positions, SpriteCycleWrapTest,
    ::testing::Values(WrapCase{"Forward25", 25.0f, {25, 5, 15}},
                      WrapCase{"Back12", -12.0f, {18, -2, 8}},
                      WrapCase{"ExactlyOneWidth", 30.0f, {0, 10, 20}},
                      WrapCase{"ManyWidthsOn", 95.0f, {5, 15, 25}},
                      WrapCase{"ManyWidthsBack", -95.0f, {-5, 5, 15}},
                      // At exactly -w a sprite has left the strip and comes back at the end.
                      WrapCase{"OneSpriteBack", -10.0f, {20, 0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// 50 / 2 = 25 is what is stored and read back, so position() need not return the value passed in.
TEST_F(SpriteCycleTest, TheStripsOwnScaleDividesThePosition) {
  SpriteCycle& cycle = Make({10, 10, 10}, 0.0f, 2.0f);
  cycle.position(50.0f);
  EXPECT_FLOAT_EQ(cycle.position(), 25.0f);
  ExpectXs(Xs(), {25, 5, 15});
}

TEST_F(SpriteCycleTest, ANonPositiveScaleLeavesThePositionAsGiven) {
  SpriteCycle& cycle = Make({10, 10, 10}, 0.0f, -1.0f);
  cycle.position(25.0f);
  EXPECT_FLOAT_EQ(cycle.position(), 25.0f);
  ExpectXs(Xs(), {25, 5, 15});
}

// The shift is 0.5 * 30 = 15 to the left, applied after wrapping: at 25 the wrapped 25, 5, 15
// become 10, -10, 0. So a 10-wide sprite may stand at -15 here, although it wraps at -10 without
// an offset.
TEST_F(SpriteCycleTest, OffsetShiftsTheWholeStripByAPartOfItsWidth) {
  SpriteCycle& cycle = Make({10, 10, 10}, 0.5f);
  ExpectXs(Xs(), {-15, -5, 5});
  cycle.position(25.0f);
  ExpectXs(Xs(), {10, -10, 0});
}

TEST_F(SpriteCycleTest, ARendererWithoutASpriteKeepsItsPlaceAndTakesNoWidth) {
  SpriteCycle& cycle = Make({10, 0, 10, 10});
  pieces[1]->GetTransform().SetLocalPosition({7, 8, 9});
  cycle.position(25.0f);
  EXPECT_FLOAT_EQ(cycle.totalWidth, 30.0f);
  ExpectXs({Xs()[0], Xs()[2], Xs()[3]}, {25, 5, 15});
  EXPECT_EQ(pieces[1]->GetTransform().LocalPosition(), (engine::Vector3{7, 8, 9}));
}

TEST_F(SpriteCycleTest, ADestroyedRendererDropsOutOfTheStrip) {
  SpriteCycle& cycle = Make({10, 10, 10});
  world.DestroyImmediate(pieces[0]->GetGameObject());
  // The raw pointer must go before Xs runs, which would otherwise read a destroyed renderer.
  pieces.erase(pieces.begin());
  cycle.position(25.0f);
  EXPECT_FLOAT_EQ(cycle.totalWidth, 20.0f);
  // Laid out at 0 and 10, shifted by 25 % 20 = 5.
  ExpectXs(Xs(), {5, 15});
}

TEST_F(SpriteCycleTest, AStripWithNothingToShowStaysPut) {
  SpriteCycle& cycle = Make({0, 0});
  pieces[0]->GetTransform().SetLocalPosition({3, 0, 0});
  // A floating-point remainder over a total width of 0 would be NaN, so the sprites must be left
  // where they are; the position is still stored.
  cycle.position(12.0f);
  EXPECT_EQ(cycle.totalWidth, 0.0f);
  EXPECT_FLOAT_EQ(cycle.position(), 12.0f);
  EXPECT_EQ(Xs()[0], 3.0f);
  EXPECT_FALSE(std::isnan(Xs()[1]));
}

TEST_F(SpriteCycleTest, ZeroWidthSpritesDoNotBreakTheLayout) {
  SpriteCycle& cycle = Make({10});
  // Unlike a missing sprite, this one exists but measures 0. It is placed at 0, and a NaN would
  // fail the comparison.
  pieces[0]->sprite->rect.width = 0.0f;
  cycle.position(12.0f);
  EXPECT_EQ(cycle.totalWidth, 0.0f);
  EXPECT_EQ(Xs()[0], 0.0f);
}

}  // namespace
}  // namespace game
