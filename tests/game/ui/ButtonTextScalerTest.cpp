/*
 * Presses and releases a finger on a button and checks the local scale of two texts beneath it,
 * one a child of the button and one nested inside that child. The fixture builds the button with
 * its scaler; the tests send touches and step the world before they read the scales.
 */
#include "game/ui/ButtonTextScaler.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace game {
namespace {

using engine::Vector3;

class ButtonTextScalerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Canvas& canvas = engine::test::MakePixelCanvas(world, 1280, 720);
    engine::GameObject& go =
        engine::test::MakeBox(canvas.GetGameObject(), "Button", {}, {200, 100}).GetGameObject();
    go.AddComponent<engine::Image>();
    button = &go.AddComponent<engine::Button>();
    engine::GameObject& label = engine::test::MakeBox(go, "Label", {}, {100, 40}).GetGameObject();
    near = &label.AddComponent<engine::Text>();
    engine::GameObject& deeper =
        engine::test::MakeBox(label, "Sub", {0, -20}, {100, 20}).GetGameObject();
    deep = &deeper.AddComponent<engine::Text>();
    go.AddComponent<ButtonTextScaler>();
  }

  void ExpectTextScale(Vector3 scale) {
    engine::test::ExpectNear(near->GetTransform().LocalScale(), scale);
    engine::test::ExpectNear(deep->GetTransform().LocalScale(), scale);
  }

  engine::World world;
  engine::TouchDevice& touch = world.Service<engine::TouchDevice>();
  engine::Button* button = nullptr;
  engine::Text* near = nullptr;
  engine::Text* deep = nullptr;
};

// The z scale is set to 0 both ways, so a release ends at (1, 1, 0), not at the (1, 1, 1) the
// texts started with.
TEST_F(ButtonTextScalerTest, EveryTextUnderTheButtonShrinksWhilePressed) {
  touch.Press(0, {640, 360});
  world.Step();
  ExpectTextScale({0.8f, 0.8f, 0.0f});
  touch.Release(0);
  world.Step();
  ExpectTextScale({1.0f, 1.0f, 0.0f});
}

TEST_F(ButtonTextScalerTest, ANonInteractableButtonLeavesItsTextsAlone) {
  button->SetInteractable(false);
  touch.Press(0, {640, 360});
  world.Step();
  // A z still at 1 shows that nothing was written, since a press or a release would have left 0
  // there.
  ExpectTextScale(Vector3::One());
  touch.Release(0);
  world.Step();
  ExpectTextScale(Vector3::One());
}

TEST_F(ButtonTextScalerTest, APressBesideTheButtonLeavesItsTextsAlone) {
  // The button covers x 540 to 740 and y 310 to 410, so this point misses it.
  touch.Press(0, {100, 100});
  world.Step();
  ExpectTextScale(Vector3::One());
}

}  // namespace
}  // namespace game
