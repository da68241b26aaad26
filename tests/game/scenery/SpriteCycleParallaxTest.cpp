/*
 * Checks how a parallax layer follows a target. The target's x times factor.x becomes the position
 * of the sprite strip, and its y times factor.y becomes the layer's own local y, while the layer's
 * local x and z stay as they were. The fixture tags a camera as the main one, MakeLayer builds the
 * layer, and the tests read the results after a world step.
 */
#include "game/scenery/SpriteCycleParallax.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/sprite/SpriteRenderer.h"
#include "game/scenery/SpriteCycle.h"

namespace game {
namespace {

// A far background layer: a strip of three 10-unit pieces drifting at half the
// camera's sideways speed and a quarter of its height.
class SpriteCycleParallaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.GetTransform().SetPosition({40, 6, -10});
  }

  SpriteCycleParallax& MakeLayer(bool withCycle = true) {
    // The layer is inactive while its parts are added, so the strip is complete and the factor set
    // before activation.
    layer.SetActive(false);
    layer.GetTransform().SetLocalPosition({1, 2, 3});
    if (withCycle) {
      cycle = &layer.AddComponent<SpriteCycle>();
      for (int i = 0; i < 3; ++i) {
        engine::GameObject& piece = world.CreateGameObject("Piece");
        piece.GetTransform().SetParent(&layer.GetTransform(), false);
        auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
        engine::Sprite sprite;
        // At 100 pixels per unit a piece is 10 units wide, so the strip is 30 wide.
        sprite.rect = {0, 0, 1000, 500};
        sprite.pivot = {0, 0};
        renderer.sprite = sprite;
        cycle->spriteRenderers.emplace_back(renderer);
        pieces[i] = &piece.GetTransform();
      }
    }
    SpriteCycleParallax& parallax = layer.AddComponent<SpriteCycleParallax>();
    parallax.factor = {0.5f, 0.25f};
    layer.SetActive(true);
    return parallax;
  }

  float PieceX(int i) const { return pieces[i]->LocalPosition().x; }

  engine::World world;
  engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
  engine::GameObject& layer = world.CreateGameObject("FarHills");
  SpriteCycle* cycle = nullptr;
  engine::Transform* pieces[3] = {};
};

TEST_F(SpriteCycleParallaxTest, FollowsTheMainCameraUnlessGivenATarget) {
  SpriteCycleParallax& parallax = MakeLayer();
  EXPECT_EQ(parallax.spriteCicle.Get(), cycle);
  world.Step();
  EXPECT_EQ(parallax.target.Get(), &cameraObject.GetTransform());
  // 40 * 0.5 = 20 moves the pieces from 0, 10 and 20 to 20, 30 and 40. 30 equals the strip's width
  // and stays, while 40 is past it and comes back by 30 to 10. The height is 6 * 0.25 = 1.5,
  // replacing the starting y of 2.
  EXPECT_FLOAT_EQ(cycle->position(), 20.0f);
  EXPECT_NEAR(PieceX(0), 20.0f, 1e-4f);
  EXPECT_NEAR(PieceX(1), 30.0f, 1e-4f);
  EXPECT_NEAR(PieceX(2), 10.0f, 1e-4f);
  EXPECT_EQ(layer.GetTransform().LocalPosition(), (engine::Vector3{1.0f, 1.5f, 3.0f}));

  cameraObject.GetTransform().SetPosition({-4, 8, -10});
  world.Step();
  EXPECT_FLOAT_EQ(cycle->position(), -2.0f);
  EXPECT_NEAR(PieceX(0), -2.0f, 1e-4f);
  EXPECT_EQ(layer.GetTransform().LocalPosition(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(SpriteCycleParallaxTest, AGivenTargetIsKept) {
  engine::GameObject& train = world.CreateGameObject("Train");
  train.GetTransform().SetPosition({12, 4, 0});
  SpriteCycleParallax& parallax = MakeLayer();
  // Set after activation but before the first step, and the camera does not replace it: 12 * 0.5 =
  // 6 and 4 * 0.25 = 1.
  parallax.target = train.GetTransform();
  world.Step();
  EXPECT_EQ(parallax.target.Get(), &train.GetTransform());
  EXPECT_FLOAT_EQ(cycle->position(), 6.0f);
  EXPECT_FLOAT_EQ(layer.GetTransform().LocalPosition().y, 1.0f);
}

TEST_F(SpriteCycleParallaxTest, WithoutAStripOrATargetItLeavesTheObjectAlone) {
  MakeLayer(false);
  // The camera is there to follow, but without a strip even the height is left alone: y stays 2
  // instead of 1.5.
  world.Step();
  EXPECT_EQ(layer.GetTransform().LocalPosition(), (engine::Vector3{1, 2, 3}));

  // Now there is a strip but no main camera to fall back on, so target stays null and y keeps its
  // 5.
  world.DestroyImmediate(cameraObject);
  engine::GameObject& second = world.CreateGameObject("Near");
  SpriteCycleParallax* parallax = nullptr;
  second.SetActive(false);
  second.AddComponent<SpriteCycle>();
  parallax = &second.AddComponent<SpriteCycleParallax>();
  parallax->factor = {1, 1};
  second.GetTransform().SetLocalPosition({0, 5, 0});
  second.SetActive(true);
  world.Step();
  EXPECT_FALSE(parallax->target);
  EXPECT_EQ(second.GetTransform().LocalPosition(), (engine::Vector3{0, 5, 0}));
}

}  // namespace
}  // namespace game
