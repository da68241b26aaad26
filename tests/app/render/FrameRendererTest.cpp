#include "app/render/FrameRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/render/FontLocator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "tests/app/render/DrawListQueries.h"

namespace app {
namespace {

std::shared_ptr<FontAtlas> SystemFont() {
  auto path = FindJapaneseFont();
  if (!path) return nullptr;
  auto font = FontAtlas::LoadFile(*path, FrameRenderer::kFontTexture);
  return font ? std::shared_ptr<FontAtlas>(std::move(*font)) : nullptr;
}

// Until the program installs the renderer's font, texts measure every character as one
// square em; afterwards they measure with the font they are drawn with.
TEST(FrameRendererTest, InstalledFontsGiveTheUiTheRealAdvances) {
  engine::World world;
  engine::GameObject& go = world.CreateGameObject("Label");
  go.AddComponent<engine::Canvas>();
  auto& text = go.AddComponent<engine::Text>();
  text.SetText("汽A");
  text.SetFontSize(40.0f);
  text.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  ASSERT_EQ(text.Characters().size(), 2u);
  EXPECT_EQ(text.Characters()[1].advance, 40.0f);  // the fixed stand-in

  std::shared_ptr<FontAtlas> font = SystemFont();
  ASSERT_NE(font, nullptr);
  std::weak_ptr<FontAtlas> watch = font;
  {
    FrameRenderer renderer(font);
    font.reset();
    renderer.InstallFonts(world);
  }
  // The world's fonts keep the atlas alive after the renderer has gone.
  EXPECT_FALSE(watch.expired());
  ASSERT_EQ(text.Characters().size(), 2u);
  EXPECT_NEAR(text.Characters()[0].advance, 40.0f, 1.0f);  // full width
  EXPECT_LT(text.Characters()[1].advance, 30.0f);          // a Latin letter is narrower
  EXPECT_GT(text.Characters()[1].advance, 10.0f);
}

TEST(FrameRendererTest, WithoutAFontTheWorldKeepsItsFixedFont) {
  engine::World world;
  const int before = world.Service<engine::UiFonts>().Version();
  FrameRenderer(nullptr).InstallFonts(world);
  EXPECT_EQ(world.Service<engine::UiFonts>().Version(), before);
}

TEST(FrameRendererTest, CanvasesLieOverTheSceneAndTheSky) {
  engine::World world;
  world.Service<engine::Screen>().SetSize(320, 180);
  engine::GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& card = world.CreateGameObject("Card");
  card.GetTransform().SetParent(&canvas.GetTransform(), false);
  card.AddComponent<engine::Image>();
  world.Step();

  FrameRenderer renderer(nullptr);
  const DrawList& list = renderer.Build(world, 320, 180, 1.0f);
  const auto ui = test::ItemsOn(list, DrawLayer::Ui);
  ASSERT_EQ(ui.size(), 1u);
  EXPECT_FALSE(test::ItemsOn(list, DrawLayer::Background).empty());
  // Painting order: the sky first, the canvas after everything of the scene.
  EXPECT_EQ(list.Items().front().layer, static_cast<int>(DrawLayer::Background));
  EXPECT_EQ(&list.Items().back(), ui.back());
}

}  // namespace
}  // namespace app
