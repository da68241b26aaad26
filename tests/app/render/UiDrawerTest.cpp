/*
 * Checks what UiDrawer puts into a DrawList for images, texts, buttons, groups and stacked
 * canvases, and in one test what the finished offscreen picture shows. A test builds a scene,
 * steps the world and then draws; some then change a component and draw again without a step.
 * Scene rectangles are y-up screen pixels, while the list holds output pixels, which differ once a
 * pixel scale is given. Each draw refills the same list, so items taken from it hold only until
 * the next one. A second fixture follows the screen fade over time.
 */
#include "app/render/UiDrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
#include "app/render/PngWriter.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiSystemScene.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using engine::Color;
using test::ItemsOn;

class UiDrawerTest : public test::UiTestScene {
 protected:
  // The list's size and the drawer's scale must agree: the 640 by 360 screen at scale 2 needs a
  // list of 1280 by 720. The returned reference is to list_, which the next call overwrites.
  const DrawList& Draw(float pixelScale = 1.0f) {
    list_.Reset(static_cast<int>(kWidth * pixelScale), static_cast<int>(kHeight * pixelScale));
    UiDrawer().Draw(world, list_, pixelScale, atlas.get(), &textures_);
    list_.Sort();
    return list_;
  }

  engine::RichText& AddText(engine::GameObject& go, const std::string& text, float size) {
    auto& t = go.AddComponent<engine::RichText>();
    t.SetText(text);
    t.SetFontSize(size);
    // Strong in blue and weak in red, so that text can be told from the red card by its channels.
    t.SetColor(Color::FromRgba8(20, 40, 160));
    return t;
  }

  // Draws, then the UI layer's items.
  std::vector<const DrawItem*> UiItems() { return ItemsOn(Draw(), DrawLayer::Ui); }

  DrawList list_;
  // Lives as long as the fixture and not for one draw, so a picture that failed to load is not
  // reported again by the second draw.
  TextureLibrary textures_;
};

TEST_F(UiDrawerTest, AnImageAndAJapaneseTextLandInTheirRectangles) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& panel = Rect("Panel", canvas.GetGameObject(), {100, 100, 300, 80});
  panel.AddComponent<engine::Image>().SetColor(Color::FromRgba8(230, 60, 60));
  engine::GameObject& label = Rect("Label", panel, {20, 15, 260, 50});
  AddText(label, "きかんしゃ", 32.0f);
  world.Step();

  const DrawList& list = Draw(2.0f);
  const auto items = ItemsOn(list, DrawLayer::Ui);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[0]->kind, DrawItemKind::Triangles);
  const engine::Rect card = Bounds(list, {items[0]});
  EXPECT_NEAR(card.xMin(), 200.0f, 1.0f);  // output pixels: twice the screen's
  EXPECT_NEAR(card.yMin(), 200.0f, 1.0f);
  EXPECT_NEAR(card.xMax(), 800.0f, 1.0f);
  EXPECT_NEAR(card.yMax(), 360.0f, 1.0f);

  // Five glyphs, drawn after the card, left to right inside the label.
  ASSERT_EQ(items[1]->kind, DrawItemKind::Glyphs);
  const auto glyphs = GlyphsOf(list, {items[1]});
  ASSERT_EQ(glyphs.size(), 5u);
  // The label's rectangle in output pixels. Its position is relative to the panel, so x is (100 +
  // 20) x 2 = 240 and y is (100 + 15) x 2 = 230; the size 260 by 50 doubles.
  const engine::Rect inside{240.0f, 230.0f, 520.0f, 100.0f};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_TRUE(inside.Contains(glyphs[i].screen.min()) && inside.Contains(glyphs[i].screen.max()))
        << "glyph " << i;
    EXPECT_EQ(glyphs[i].color.b, 160);
    if (i > 0) {
      EXPECT_GT(glyphs[i].screen.x, glyphs[i - 1].screen.x);
    }
  }
  // Five full-width advances of 64 output pixels.
  EXPECT_GT(glyphs.back().screen.xMax(), 240.0f + 4 * 64.0f);
  // The last glyph's ink has to end between 496, where the fourth advance ends, and 564, which is
  // the fifth plus 4 pixels of slack.
  EXPECT_LT(glyphs.back().screen.xMax(), 240.0f + 5 * 64.0f + 4.0f);
  EXPECT_LT(glyphs[0].screen.x - 240.0f, 12.0f);
}

TEST_F(UiDrawerTest, TheOffscreenPictureShowsTheCardAndTheGlyphInk) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& panel = Rect("Panel", canvas.GetGameObject(), {100, 100, 300, 120});
  panel.AddComponent<engine::Image>().SetColor(Color::FromRgba8(230, 60, 60));
  engine::GameObject& label = Rect("Label", panel, {20, 20, 260, 80});
  AddText(label, "汽", 72.0f);
  world.Step();

  FrameRenderer renderer(atlas);
  renderer.SetShowLabel(false);
  auto image = RenderOffscreen(world, renderer, kWidth, kHeight, 1);
  ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
  // Rows run top down in the picture.
  auto at = [&](int x, int y) { return image->At(x, kHeight - 1 - y); };
  // With 360 rows, y = 110 reads row 249. The point is inside the panel, which starts at y = 100,
  // but below the label, which starts at 120.
  EXPECT_EQ(at(300, 110)[0], 230);  // the card, clear of the text
  EXPECT_EQ(at(300, 110)[1], 60);
  // The kanji's ink: somewhere in its em square the text colour shows.
  int inked = 0;
  for (int y = 120; y < 200; ++y) {
    for (int x = 120; x < 200; ++x) {
      const std::uint8_t* p = at(x, y);
      // Plain blending at coverage t gives red 230 - 210t and blue 60 + 100t, so both limits are
      // met only above a coverage of about 0.8. Soft glyph edges are not counted.
      if (p[2] > 140 && p[0] < 60) ++inked;
    }
  }
  // 200 of the 6400 pixels searched: enough to rule out stray pixels without depending on the
  // shape of the font's strokes.
  EXPECT_GT(inked, 200);
}

TEST_F(UiDrawerTest, CanvasGroupsMultiplyTheirAlphasDownTheHierarchy) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& outer = Rect("Outer", canvas.GetGameObject(), {0, 0, 640, 360});
  outer.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  engine::GameObject& inner = Rect("Inner", outer, {10, 10, 200, 100});
  inner.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  inner.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 0.8f});
  AddText(Rect("Text", inner, {0, 0, 200, 100}), "しゃ", 30.0f);
  world.Step();

  const DrawList& list = Draw();
  const auto items = ItemsOn(list, DrawLayer::Ui);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(list.Vertices(*items[0])[0].color.a, 51);  // 0.8 x 0.5 x 0.5
  // The text's own colour is opaque, so only the two groups act on it: 255 x 0.25 = 63.75, rounded
  // to 64.
  for (const GlyphQuad& g : GlyphsOf(list, {items[1]})) EXPECT_EQ(g.color.a, 64);

  // A group at zero hides everything below it.
  outer.GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
  // The world is not stepped after the change, so the draw itself has to pick up the new alpha.
  EXPECT_TRUE(ItemsOn(Draw(), DrawLayer::Ui).empty());
}

TEST_F(UiDrawerTest, OnlyTheVisibleCharactersAreDrawnAndTheyKeepTheirPlaces) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::RichText& text =
      AddText(Rect("Text", canvas.GetGameObject(), {50, 200, 400, 60}), "<b>き</b>かんしゃ", 36.0f);
  world.Step();
  const auto all = GlyphsOf(list_, UiItems());
  // Five characters, with the bold き drawn as two quads. The tags count neither as characters nor
  // as glyphs.
  ASSERT_EQ(all.size(), 6u);  // the bold one is doubled

  text.SetVisibleCharacterCount(3);
  const auto some = GlyphsOf(list_, UiItems());
  // The count is in characters and not in quads: き gives two, か and ん one each.
  ASSERT_EQ(some.size(), 4u);
  // The places must match exactly, because text that is revealed bit by bit must not shift as more
  // of it appears.
  for (std::size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i].screen, all[i].screen);

  text.SetVisibleCharacterCount(0);
  EXPECT_TRUE(GlyphsOf(list_, UiItems()).empty());
}

TEST_F(UiDrawerTest, CanvasesStackByCameraThenSortingOrderThenCreation) {
  engine::GameObject& eye = world.CreateGameObject("Main Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.AddComponent<engine::Camera>();
  // The canvases are created in the reverse of the expected stacking, so creation order alone
  // cannot pass. Behind has the highest sorting order, 9, and still has to come first, as the
  // camera is compared before the order.
  engine::Canvas& top = MakeCanvas("Top", 5);
  engine::Canvas& bottom = MakeCanvas("Bottom", 0);
  engine::Canvas& behind = MakeCanvas("Behind", 9);
  behind.renderMode = engine::RenderMode::ScreenSpaceCamera;
  behind.worldCamera = engine::Ref<engine::Camera>(camera);
  Rect("T", top.GetGameObject(), {0, 0, 50, 50})
      .AddComponent<engine::Image>()
      .SetColor(Color::Red());
  Rect("B", bottom.GetGameObject(), {0, 0, 50, 50})
      .AddComponent<engine::Image>()
      .SetColor(Color::Green());
  Rect("C", behind.GetGameObject(), {0, 0, 50, 50})
      .AddComponent<engine::Image>()
      .SetColor(Color::Blue());
  world.Step();

  const auto items = ItemsOn(Draw(), DrawLayer::Ui);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(list_.Vertices(*items[0])[0].color.b, 255);  // the camera canvas, lowest
  EXPECT_EQ(list_.Vertices(*items[1])[0].color.g, 255);
  EXPECT_EQ(list_.Vertices(*items[2])[0].color.r, 255);
}

TEST_F(UiDrawerTest, ACameraCanvasFillsTheCamerasView) {
  engine::GameObject& eye = world.CreateGameObject("Main Camera");
  auto& camera = eye.AddComponent<engine::Camera>();
  // The camera is moved and turned on purpose: the card must land in the same screen place
  // wherever the camera stands and looks.
  eye.GetTransform().SetPosition({3.0f, 5.0f, -7.0f});
  eye.GetTransform().SetEulerAngles({30.0f, 20.0f, 0.0f});
  engine::Canvas& canvas = MakeCanvas("Canvas");
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = engine::Ref<engine::Camera>(camera);
  canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1280.0f, 720.0f};  // half a unit per screen pixel
  Rect("Card", canvas.GetGameObject(), {200, 100, 400, 300})
      .AddComponent<engine::Image>()
      .SetColor(Color::Red());
  world.Step();

  const engine::Rect card = Bounds(list_, UiItems());
  // The 640-pixel screen shows 1280 units, a factor of 0.5. The card's corners at (200, 100) and
  // (600, 400) therefore land at (100, 50) and (300, 200).
  EXPECT_NEAR(card.xMin(), 100.0f, 1.0f);
  EXPECT_NEAR(card.yMin(), 50.0f, 1.0f);
  EXPECT_NEAR(card.xMax(), 300.0f, 1.0f);
  EXPECT_NEAR(card.yMax(), 200.0f, 1.0f);
}

TEST_F(UiDrawerTest, APressedButtonSinksOntoItsLip) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& go = Rect("Button", canvas.GetGameObject(), {100, 100, 200, 80});
  go.AddComponent<engine::Image>().SetColor(Color::FromRgba8(255, 200, 60));
  auto& button = go.AddComponent<engine::Button>();
  world.Step();
  const engine::Rect up = Bounds(list_, UiItems());
  EXPECT_NEAR(up.yMax(), 180.0f, 0.5f);
  EXPECT_LT(up.yMin(), 100.0f);  // the lip shows below

  // The point lies inside the button, which spans 100 to 300 across and 100 to 180 up.
  button.PointerDown({0, {150, 140}, {150, 140}});
  const engine::Rect down = Bounds(list_, UiItems());
  EXPECT_LT(down.yMax(), up.yMax() - 2.0f);
  // Only the face moves down. The lower edge of the lip stays exactly where it was, so the button
  // gets shorter and does not slide.
  EXPECT_EQ(down.yMin(), up.yMin());
  // The pressed colour tints it too.
  const auto items = ItemsOn(list_, DrawLayer::Ui);
  // The image's own red is 255, so a lower value shows the tint.
  EXPECT_LT(list_.Vertices(*items[0]).back().color.r, 255);
}

TEST_F(UiDrawerTest, InactiveObjectsAndDisabledGraphicsDrawNothing) {
  engine::Canvas& canvas = MakeCanvas("Canvas");
  engine::GameObject& hidden = Rect("Hidden", canvas.GetGameObject(), {0, 0, 50, 50});
  hidden.AddComponent<engine::Image>();
  // The child is active in itself; it must vanish only because its parent is inactive.
  Rect("Child", hidden, {0, 0, 10, 10}).AddComponent<engine::Image>();
  engine::GameObject& off = Rect("Off", canvas.GetGameObject(), {0, 0, 50, 50});
  off.AddComponent<engine::Image>().SetEnabled(false);
  hidden.SetActive(false);
  world.Step();
  EXPECT_TRUE(ItemsOn(Draw(), DrawLayer::Ui).empty());
  hidden.SetActive(true);
  // Hidden and its child come back, while the disabled image stays out. No step is needed between
  // the change and the draw.
  EXPECT_EQ(ItemsOn(Draw(), DrawLayer::Ui).size(), 2u);
}

// A picture named in the asset registry is drawn from its file; an unknown one falls back
// to the colour and says so once.
TEST_F(UiDrawerTest, SpritesComeFromTheAssetRegistry) {
  RgbaImage picture;
  picture.width = 2;
  picture.height = 2;
  picture.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto png = EncodePng(picture);
  ASSERT_TRUE(png.Ok());
  auto files = std::make_shared<engine::MemoryContentSource>();
  files->Add("textures/Pic.png", std::string(png->begin(), png->end()));
  // The file exists but its bytes are no PNG, so this entry passes the lookup and fails in
  // decoding.
  files->Add("textures/Bad.png", "not a picture");
  world.Service<engine::ContentLocator>().SetSource(files);
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.AddEntry({"Pic", "texture", "textures/Pic.png", {}, {}}).Ok());
  ASSERT_TRUE(assets.AddEntry({"Bad", "texture", "textures/Bad.png", {}, {}}).Ok());

  engine::Canvas& canvas = MakeCanvas("Canvas");
  Rect("Pic", canvas.GetGameObject(), {0, 0, 64, 64}).AddComponent<engine::Image>().sprite = "Pic";
  Rect("Bad", canvas.GetGameObject(), {100, 0, 64, 64}).AddComponent<engine::Image>().sprite =
      "Bad";
  Rect("Raw", canvas.GetGameObject(), {200, 0, 64, 64}).AddComponent<engine::RawImage>().texture =
      "Pic";
  world.Step();

  // Capturing starts just before the first draw, so the line count at the end covers drawing
  // alone.
  engine::ScopedLogCapture log;
  const auto items = ItemsOn(Draw(), DrawLayer::Ui);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_GE(items[0]->texture, TextureLibrary::kFirstId);
  // The failed picture leaves its quad in place with the plain white texture, so the image's
  // colour still shows.
  EXPECT_EQ(items[1]->texture, kWhiteTexture);
  // Image and RawImage name the same asset and have to share one texture, which is why a single
  // stored picture is expected below.
  EXPECT_EQ(items[2]->texture, items[0]->texture);
  ASSERT_EQ(textures_.Images().size(), 1u);
  EXPECT_EQ(textures_.Images()[0].image.width, 2);
  EXPECT_TRUE(log.Contains("textures/Bad.png"));
  Draw();
  // The second draw meets the bad picture again and must add no further line.
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Draws at a fixed scale of 2 and without a texture library, as the scene's images name no
// pictures. Time moves only through Steps, so the fade can be stopped part way.
class UiDrawerFadeTest : public test::UiSystemScene {
 protected:
  const DrawList& Draw() {
    list_.Reset(kWidth * 2, kHeight * 2);
    UiDrawer().Draw(world, list_, 2.0f, atlas.get(), nullptr);
    list_.Sort();
    return list_;
  }
  DrawList list_;
};

TEST_F(UiDrawerFadeTest, TheFadePanelCoversTheWholeScreenOverTheWindows) {
  engine::Canvas& window = MakeCanvas("Window", 100);
  Rect("Card", window.GetGameObject(), {0, 0, 640, 360}).AddComponent<engine::Image>();
  // Without a fade the panel must add no item at all, not a transparent one over the screen.
  EXPECT_TRUE(test::ItemsOn(Draw(), DrawLayer::Fade).empty());

  ui->FadeOut(0.5f);
  // Twenty steps have to be enough to finish the half-second fade, since full alpha is expected
  // below. The three steps after FadeIn have to leave it part way.
  Steps(20);
  const auto fade = test::ItemsOn(Draw(), DrawLayer::Fade);
  ASSERT_EQ(fade.size(), 1u);
  const engine::Rect covered = Bounds(list_, fade);
  EXPECT_EQ(covered, (engine::Rect{0.0f, 0.0f, 1280.0f, 720.0f}));  // output pixels
  for (const DrawVertex& v : list_.Vertices(*fade[0])) {
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.color.r, 0);
  }
  // It lies over the window, and is not drawn a second time as a plain image.
  EXPECT_EQ(&list_.Items().back(), fade[0]);
  // The one item left on this layer is the window's card.
  EXPECT_EQ(test::ItemsOn(list_, DrawLayer::Ui).size(), 1u);

  ui->FadeIn(0.5f);
  Steps(3);
  const auto half = test::ItemsOn(Draw(), DrawLayer::Fade);
  ASSERT_EQ(half.size(), 1u);
  const int alpha = list_.Vertices(*half[0])[0].color.a;
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 255);
  Steps(20);
  // Once the fade-in has finished, the panel has to leave the list altogether.
  EXPECT_TRUE(test::ItemsOn(Draw(), DrawLayer::Fade).empty());
}

}  // namespace
}  // namespace app
