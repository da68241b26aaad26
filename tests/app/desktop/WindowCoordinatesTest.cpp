#include "app/desktop/WindowCoordinates.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(WindowCoordinatesTest, MouseRowsCountFromTheBottom) {
  const engine::Vector2Int size{1280, 720};
  EXPECT_EQ(MouseToScreen(0, 0, size, size), (engine::Vector2{0.5f, 719.5f}));
  EXPECT_EQ(MouseToScreen(1279, 719, size, size), (engine::Vector2{1279.5f, 0.5f}));
  EXPECT_EQ(MouseToScreen(100, 200, size, size), (engine::Vector2{100.5f, 519.5f}));
}

TEST(WindowCoordinatesTest, MouseScalesFromWindowPointsToDrawablePixels) {
  // A high-density display: the drawable has twice the window's points.
  const engine::Vector2 p = MouseToScreen(10, 20, {640, 360}, {1280, 720});
  EXPECT_EQ(p, (engine::Vector2{21.0f, 720.0f - 41.0f}));
}

TEST(WindowCoordinatesTest, TouchesAreNormalisedFromTheTopLeft) {
  const engine::Vector2Int size{1280, 720};
  EXPECT_EQ(TouchToScreen(0.0f, 0.0f, size), (engine::Vector2{0.0f, 720.0f}));
  EXPECT_EQ(TouchToScreen(0.25f, 0.75f, size), (engine::Vector2{320.0f, 180.0f}));
  // Devices report a little outside the window at its edges; it stays on screen.
  EXPECT_EQ(TouchToScreen(-0.1f, 1.2f, size), (engine::Vector2{0.0f, 0.0f}));
}

}  // namespace
}  // namespace app
